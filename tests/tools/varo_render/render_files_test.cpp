/*
 * Runs varo-render on small synthetic audio files and checks what it writes: audio, summary,
 * notes, plots, help and exit codes. A typical test writes an input into the fixture's temporary
 * folder, runs the program on it and reads the result back. RenderAudio serves tests that need the
 * output's samples or format; it adds --quiet and expects an empty stderr. Tests of printed text
 * or of a failing run call Render and look at the ProgramResult. Samples are compared exactly,
 * without a tolerance.
 */
#include "tools/varo_render/render_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace Varo::Testing
{
namespace
{
using RenderFilesTest = RenderTest;

// The extension names both the input and the output file; the format is libsndfile's container and
// encoding combined.
struct FileCase
{
  const char* name;
  const char* extension;
  int format;
  int channels;
  int rate;
};

// The bypass test takes the entries at index 0 and 1, so a new case belongs at the end.
constexpr FileCase file_cases[] = {
  {"float WAV, mono, 44.1 kHz", ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100},
  {"24-bit FLAC, stereo, 48 kHz", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000},
  {"16-bit AIFF, three channels, 96 kHz", ".aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 3, 96000},
};

TEST_F(RenderFilesTest, TheOutputKeepsTheInputsFormatRateChannelsAndLength)
{
  for (const FileCase& file : file_cases)
  {
    SCOPED_TRACE(file.name);
    // Not a whole number of blocks, so the last block is a short one.
    const Audio input = Bursts(30011, file.rate, file.channels, file.format);
    WriteAudio(std::string("in") + file.extension, input);
    const Audio output =
      RenderAudio(std::string("in") + file.extension, std::string("out") + file.extension, {"--threshold", "-30"});
    EXPECT_EQ(output.format, file.format);
    EXPECT_EQ(output.rate, file.rate);
    EXPECT_EQ(output.channels, file.channels);
    EXPECT_EQ(output.frames(), input.frames());
    // Compares with the input as read back from its file, not with the generated doubles: storing
    // them as float or integer PCM already rounds them, so a program that merely copied the file
    // would otherwise pass.
    EXPECT_NE(output.samples, ReadAudio(std::string("in") + file.extension).samples) << "the expander did nothing";
  }
}

TEST_F(RenderFilesTest, BypassGivesTheInputBackBitForBitInBothPrecisions)
{
  for (const FileCase& file : {file_cases[0], file_cases[1]})
  {
    for (const char* precision : {"32", "64"})
    {
      SCOPED_TRACE(testing::Message() << file.name << ", " << precision << "-bit processing");
      WriteAudio(std::string("in") + file.extension, Bursts(20000, file.rate, file.channels, file.format));
      const Audio input = ReadAudio(std::string("in") + file.extension);
      // The threshold lies 40 dB above the noise floor that Bursts adds, so the quiet parts would
      // come out changed if --bypass had no effect.
      const Audio output = RenderAudio(std::string("in") + file.extension, std::string("out") + file.extension,
                                       {"--bypass", "--threshold", "-20", "--precision", precision});
      EXPECT_EQ(output.samples, input.samples);
    }
  }
}

TEST_F(RenderFilesTest, FloatIntoFlacBecomes24BitPcmWithANote)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  // Calls Render because RenderAudio would add --quiet, which drops the note. The conversion is no
  // error: the exit code stays 0.
  const ProgramResult result = Render({"in.wav", "out.flac", "--threshold", "-30"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "varo-render: note: FLAC cannot hold 32-bit float: writing 24-bit PCM\n");
  EXPECT_EQ(ReadAudio("out.flac").format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
}

TEST_F(RenderFilesTest, AnEncodingAskedForReplacesTheInputs)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
  // The two runs cover both ways to give a value, as an argument of its own and after an equals
  // sign. The container still follows the output's extension.
  EXPECT_EQ(RenderAudio("in.wav", "out.wav", {"--encoding", "float"}).format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_EQ(RenderAudio("in.wav", "out.aiff", {"--encoding=pcm16"}).format, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
}

TEST_F(RenderFilesTest, EachChannelOfAStereoFileIsRenderedAsAMonoFileWouldBe)
{
  // With seed 3 the burst periods are 0.08 s for channel 0 and 0.11 s for channel 1, so the
  // channels are loud at different times. A gain shared between them would make the stereo result
  // differ from the mono ones.
  const Audio stereo = Bursts(24000, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3);
  WriteAudio("stereo.wav", stereo);
  const std::vector<std::string> settings{"--threshold", "-35", "--slope", "6", "--release", "40"};
  const Audio rendered = RenderAudio("stereo.wav", "stereo-out.wav", settings);
  for (int channel = 0; channel < 2; ++channel)
  {
    SCOPED_TRACE(testing::Message() << "channel " << channel);
    WriteAudio("mono.wav", Mono(stereo.Channel(channel), 48000, stereo.format));
    const Audio mono = RenderAudio("mono.wav", "mono-out.wav", settings);
    EXPECT_EQ(rendered.Channel(channel), mono.samples);
  }
  EXPECT_NE(rendered.Channel(0), rendered.Channel(1));
}

TEST_F(RenderFilesTest, TheBlockSizeDoesNotChangeTheOutput)
{
  // 10007 frames leave a short last block at several sizes: 7 frames after 100 blocks of 100, and
  // 1815 after two of 4096. A block of 65536 takes the whole file at once.
  WriteAudio("in.wav", Bursts(10007, 44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const std::vector<std::string> settings{"--threshold", "-40", "--attack", "2"};
  std::vector<std::string> blocks_of_512 = settings;
  // No --block is passed here, so the reference comes from the program's default block size.
  const Audio reference = RenderAudio("in.wav", "512.wav", blocks_of_512);
  for (const char* block : {"1", "100", "4096", "65536"})
  {
    SCOPED_TRACE(testing::Message() << "blocks of " << block);
    std::vector<std::string> options = settings;
    options.insert(options.end(), {"--block", block});
    EXPECT_EQ(RenderAudio("in.wav", "other.wav", options).samples, reference.samples);
  }
}

TEST_F(RenderFilesTest, SinglePrecisionProcessesTheInputRoundedToFloatAndRoundsTheResult)
{
  // Files of doubles carry the samples in and out unrounded, so the only rounding to float is the
  // program's own and the one done below.
  const int format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
  const Audio input = Bursts(9000, 48000, 1, format, 5);
  Audio rounded = input;
  for (double& sample : rounded.samples)
  {
    sample = static_cast<float>(sample);
  }
  WriteAudio("in.wav", input);
  WriteAudio("rounded.wav", rounded);
  const std::vector<std::string> settings{"--threshold", "-30", "--slope", "3"};
  std::vector<std::string> single = settings;
  single.insert(single.end(), {"--precision", "32"});
  const Audio single_output = RenderAudio("in.wav", "single.wav", single);
  const Audio double_output = RenderAudio("rounded.wav", "double.wav", settings);

  std::vector<double> double_rounded = double_output.samples;
  for (double& sample : double_rounded)
  {
    sample = static_cast<float>(sample);
  }
  // Rounding only before and after a run without --precision must give the same samples as
  // --precision 32, so float arithmetic inside the processing would show up here.
  EXPECT_EQ(single_output.samples, double_rounded);
  // The unrounded input without the option must differ, or the comparison above would say nothing
  // about rounding.
  EXPECT_NE(single_output.samples, RenderAudio("in.wav", "full.wav", settings).samples);
}

TEST_F(RenderFilesTest, AnEmptyFileGivesAnEmptyOutputAndStillTakesTheSettings)
{
  WriteAudio("empty.wav", Audio{});
  const Audio output = RenderAudio("empty.wav", "out.wav", {"--threshold", "-45", "--save-state", "state.bin"});
  EXPECT_EQ(output.frames(), 0u);
  // The setting must reach the saved state although no frame is processed: the threshold is
  // expected at index 2, in plain dB.
  EXPECT_EQ(StateValues(ReadBytes("state.bin"))[2], -45.0);
}

TEST_F(RenderFilesTest, TheSummaryGivesTheSettingsDurationSpeedPeaksAndGainReduction)
{
  // Long enough for a progress bar, which stays away because stderr is no terminal.
  Audio input = Bursts(6 * 8000, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // This sample sets the peak: 20 * log10(0.5) is -6.02, shown as -6.0 dBFS. The loudest burst
  // reaches only -10 dB, about 0.32.
  input.samples[100] = 0.5;
  WriteAudio("in.wav", input);
  const ProgramResult bypassed = Render({"in.wav", "out.wav", "--bypass"});
  ASSERT_EQ(bypassed.exit_code, 0) << bypassed.err;
  EXPECT_EQ(bypassed.err, "");
  const std::string settings = "settings: Bypass On, Attack 10.0 ms, Release 10.0 ms, Threshold 0.0 dB, Slope 2, "
                               "Softness -2.0\n";
  EXPECT_TRUE(bypassed.out.starts_with(settings + "out.wav: 6.00 s, 8000 Hz, 1 channel, WAV, 32-bit float, "))
    << bypassed.out;
  // The speed varies from run to run, so only its unit is looked for between the fixed start and
  // end.
  EXPECT_NE(bypassed.out.find("x realtime; "), std::string::npos) << bypassed.out;
  EXPECT_TRUE(bypassed.out.ends_with("; peak in -6.0 dBFS, out -6.0 dBFS; gain reduced by more than 3 dB 0% of the "
                                     "time; max gain reduction 0.0 dB\n"))
    << bypassed.out;

  // The noise floor lies 20 dB below the threshold: a slope of 2 takes 20 dB more off it.
  const ProgramResult gated = Render({"in.wav", "out.wav", "--threshold", "-40", "--slope", "2"});
  ASSERT_EQ(gated.exit_code, 0) << gated.err;
  EXPECT_TRUE(gated.out.starts_with("settings: Bypass Off, Attack 10.0 ms, Release 10.0 ms, Threshold -40.0 dB, "))
    << gated.out;
  const auto reduction = gated.out.find("max gain reduction ");
  ASSERT_NE(reduction, std::string::npos) << gated.out;
  // The text searched for is 19 characters long, so the substring starts at the number, and
  // std::stod stops at the unit after it.
  EXPECT_NEAR(std::stod(gated.out.substr(reduction + 19)), 20.0, 1.5) << gated.out;
}

TEST_F(RenderFilesTest, TheSummarySaysHowOftenAndHowMuchTheGainWasReduced)
{
  // Half a second of a tone 20 dB above the threshold, half a second of noise
  // 20 dB below it, and again: a slope of 2 takes 20 dB off the noise, half the time.
  constexpr int sample_rate_hz = 8000;
  std::vector<double> samples(6 * sample_rate_hz);
  std::mt19937 random(4);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (std::size_t frame = 0; frame < samples.size(); ++frame)
  {
    // Integer division numbers the half seconds of 4000 frames: frames 0 to 3999 give 0, a tone,
    // 4000 to 7999 give 1, noise, and 8000 starts a tone again.
    const bool tone = frame / (sample_rate_hz / 2) % 2 == 0;
    const double t = static_cast<double>(frame) / sample_rate_hz;
    // The square roots turn RMS levels into amplitudes. A sine of amplitude sqrt(2) * 0.1 has an
    // RMS of 0.1, or -20 dB; uniform noise within 0.001 * sqrt(3) has an RMS of 0.001, or -60 dB.
    samples[frame] =
      tone ? std::sqrt(2.0) * 0.1 * std::sin(2 * std::numbers::pi * 440 * t) : 0.001 * std::sqrt(3.0) * uniform(random);
  }
  WriteAudio("in.wav", Mono(samples, sample_rate_hz, SF_FORMAT_WAV | SF_FORMAT_DOUBLE));
  const ProgramResult result = Render({"in.wav", "out.wav", "--threshold", "-40", "--slope", "2"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto share = result.out.find("gain reduced by more than 3 dB ");
  ASSERT_NE(share, std::string::npos) << result.out;
  // The number follows the 31 characters searched for; the tolerance leaves room for the gain to
  // follow each change of level.
  EXPECT_NEAR(std::stod(result.out.substr(share + 31)), 50, 3) << result.out;
  const auto median = result.out.find("(median ");
  ASSERT_NE(median, std::string::npos) << result.out;
  EXPECT_NEAR(std::stod(result.out.substr(median + 8)), 20.0, 1.5) << result.out;
}

TEST_F(RenderFilesTest, ASilencedFileShowsNoAstronomicalReduction)
{
  // A slope of 100 takes noise 40 dB under the threshold down by thousands of dB,
  // to numbers that are zero to every ear: the summary says "silenced".
  WriteAudio("in.wav", Mono(std::vector<double>(8000, 0.001), 8000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE));
  const ProgramResult result = Render({"in.wav", "out.wav", "--threshold", "-20", "--slope", "100"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.out.ends_with("gain reduced by more than 3 dB 100% of the time (median full (silenced)); max gain "
                                   "reduction full (silenced)\n"))
    << result.out;
}

TEST_F(RenderFilesTest, QuietPrintsNothing)
{
  WriteAudio("in.wav", Bursts(6 * 8000, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  // Float audio into FLAC would otherwise print a summary on stdout and the note about 24-bit PCM
  // on stderr; --quiet must drop both.
  const ProgramResult result = Render({"in.wav", "out.flac", "--quiet"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST_F(RenderFilesTest, ThePlotIsAPictureInTheFormatOfItsExtension)
{
  struct PlotCase
  {
    const char* name;
    std::vector<std::uint8_t> start;
  };
  // The upper-case SVG checks that the case of the extension does not matter.
  const PlotCase cases[] = {
    {"plot.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
    {"plot.SVG", {'<', '?', 'x', 'm', 'l'}},
    {"plot.pdf", {'%', 'P', 'D', 'F', '-'}},
  };
  WriteAudio("in.wav", Bursts(48000, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  WriteAudio("empty.wav", Audio{});
  for (const char* input : {"in.wav", "empty.wav"})
  {
    for (const PlotCase& plot : cases)
    {
      SCOPED_TRACE(testing::Message() << input << " into " << plot.name);
      RenderAudio(input, "out.wav", {"--threshold", "-40", "--plot", plot.name});
      const std::vector<std::uint8_t> bytes = ReadBytes(plot.name);
      // Keeps the range below inside the vector, and also the later reads of the PNG size, which
      // go up to index 23. A missing plot stops here too, as ReadBytes then gives no bytes.
      ASSERT_GT(bytes.size(), 24u);
      const auto start = static_cast<std::ptrdiff_t>(plot.start.size());
      EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + start), plot.start);
    }
  }
  // Each input overwrites the plots, so this is the picture made from empty.wav.
  const std::vector<std::uint8_t> png = ReadBytes("plot.png");
  // A PNG stores its width at byte 16 and its height at byte 20, each as four bytes with the
  // highest first. A width of 1500 is stored as 0, 0, 5, 220: 5 * 256 + 220.
  const auto big_endian = [&](std::size_t at)
  { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
  EXPECT_EQ(big_endian(16), 1500);
  EXPECT_GE(big_endian(20), 690);
}

TEST_F(RenderFilesTest, HelpExplainsEveryOptionWithTheRangesTheModuleGives)
{
  const ProgramResult result = Render({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.out.starts_with("Usage: varo-render IN OUT [options]\n"));
  for (const char* option :
       {"--set NAME=VALUE",  "--attack MS",    "--release MS",       "--threshold DB",    "--slope VALUE",
        "--softness VALUE",  "--bypass",       "--state FILE",       "--save-state FILE", "--sidechain FILE",
        "--list-params",     "--list-presets", "--preset NAME|FILE", "--type T",          "--output-dir DIR",
        "--suffix TEXT",     "-j N, --jobs N", "--encoding NAME",    "--rate HZ",         "--channels N",
        "--bitrate KBPS",    "--quality Q",    "--no-dither",        "--no-prime",        "--block N",
        "--precision 32|64", "--plugin PATH",  "--plot FILE",        "--json FILE",       "--quiet",
        "--version",         "--help"})
  {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
  for (const char* range : {"Attack: 1..100 ms, default 10.0 ms", "Threshold: -60..0 dB, default 0.0 dB", "-4..0",
                            "1..65536", "128+N when stopped by signal N"})
  {
    EXPECT_NE(result.out.find(range), std::string::npos) << range;
  }
  // Without a module to ask, the shortcuts are still explained.
  const ProgramResult without = Render({"--help", "--plugin", "Nothing.vst3"});
  // For --help a missing module is no error, while --list-params exits with 2.
  EXPECT_EQ(without.exit_code, 0);
  EXPECT_NE(without.out.find("--slope VALUE"), std::string::npos) << without.out;
}

TEST_F(RenderFilesTest, VersionNamesTheProgramAndItsLibraries)
{
  const ProgramResult result = Render({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.out.starts_with("varo-render ")) << result.out;
  EXPECT_NE(result.out.find("libsndfile"), std::string::npos) << result.out;
}

TEST_F(RenderFilesTest, DoubleDashEndsTheOptionsSoThatAFileMayStartWithADash)
{
  WriteAudio("-in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const ProgramResult result = Render({"--quiet", "--threshold", "-30", "--", "-in.wav", "-out.wav"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadAudio("-out.wav").frames(), 4800u);
  // Without the double dash the same names are read as options, which gives exit code 2 although
  // -in.wav exists.
  EXPECT_EQ(Render({"-in.wav", "-out.wav"}).exit_code, 2);
}
} // namespace
} // namespace Varo::Testing
