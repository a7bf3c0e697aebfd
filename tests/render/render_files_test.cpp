/*
 * Runs varo-render on generated audio that it should accept, and checks the files, the printed
 * text and the exit code. The audio tests write an input, render it, read the output back and
 * compare format, length or samples. Samples are compared for exact equality, so the references
 * are read from files or rendered by the same program. Several tests also demand that two results
 * differ, so that equality cannot come from a render that did nothing.
 */
#include "render_fixture.h"

#include <algorithm>
#include <cmath>

namespace Varo::Testing
{
namespace
{
using RenderFilesTest = RenderTest;

// The extension picks the output's container; format is libsndfile's container constant joined by
// OR with its encoding constant.
struct FileCase
{
  const char* name;
  const char* extension;
  int format;
  int channels;
  int rate;
};

// The order matters: the bypass test takes entries 0 and 1 by index, so a new entry in front of
// them changes what it covers.
constexpr FileCase kFileCases[] = {
    {"float WAV, mono, 44.1 kHz", ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100},
    {"24-bit FLAC, stereo, 48 kHz", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000},
    {"16-bit AIFF, three channels, 96 kHz", ".aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 3, 96000},
};

// The 30011 frames are an odd number, which no even block length divides: blocks of 512, for
// example, would leave a rest of 315.
TEST_F(RenderFilesTest, TheOutputKeepsTheInputsFormatRateChannelsAndLength)
{
  for (const FileCase& file : kFileCases)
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
    // Compared with the input as read back, because writing a 24-bit or 16-bit file rounds the
    // generated samples, and that alone would make them differ.
    EXPECT_NE(output.samples, ReadAudio(std::string("in") + file.extension).samples) << "the expander did nothing";
  }
}

// The threshold of -20 dB is there to change the audio if bypass fails. Equality is possible at 32
// bits because a float holds both kinds of sample exactly: 24-bit values are multiples of
// 1/8388608 and fit its 24-bit significand.
TEST_F(RenderFilesTest, BypassGivesTheInputBackBitForBitInBothPrecisions)
{
  for (const FileCase& file : {kFileCases[0], kFileCases[1]})
  {
    for (const char* precision : {"32", "64"})
    {
      SCOPED_TRACE(testing::Message() << file.name << ", " << precision << "-bit processing");
      WriteAudio(std::string("in") + file.extension, Bursts(20000, file.rate, file.channels, file.format));
      const Audio input = ReadAudio(std::string("in") + file.extension);
      const Audio output = RenderAudio(std::string("in") + file.extension, std::string("out") + file.extension,
                                       {"--bypass", "--threshold", "-20", "--precision", precision});
      EXPECT_EQ(output.samples, input.samples);
    }
  }
}

// Float in FLAC is an error when asked for with --encoding, but when it comes from the input the
// render goes on with a note. The note is compared whole, so new wording needs a change here.
TEST_F(RenderFilesTest, FloatIntoFlacBecomes24BitPcmWithANote)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const ProgramResult result = Render({"in.wav", "out.flac"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "varo-render: note: FLAC cannot hold 32-bit float: writing 24-bit PCM\n");
  EXPECT_EQ(ReadAudio("out.flac").format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
}

TEST_F(RenderFilesTest, AnEncodingAskedForReplacesTheInputs)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
  EXPECT_EQ(RenderAudio("in.wav", "out.wav", {"--encoding", "float"}).format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_EQ(RenderAudio("in.wav", "out.aiff", {"--encoding=pcm16"}).format, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
}

// If the gain came from both channels together, or one channel's state leaked into the other, the
// stereo render would differ from the mono ones.
TEST_F(RenderFilesTest, EachChannelOfAStereoFileIsRenderedAsAMonoFileWouldBe)
{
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
  // Equal channels would hide a swap, or one channel copied to both.
  EXPECT_NE(rendered.Channel(0), rendered.Channel(1));
}

// The reference passes no --block and so uses the program's default. With 10007 frames, blocks of
// 100 leave a rest of 7, blocks of 4096 a rest of 1815, and 65536 takes the file in one short
// block.
TEST_F(RenderFilesTest, TheBlockSizeDoesNotChangeTheOutput)
{
  WriteAudio("in.wav", Bursts(10007, 44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const std::vector<std::string> settings{"--threshold", "-40", "--attack", "2"};
  std::vector<std::string> blocks_of_512 = settings;
  const Audio reference = RenderAudio("in.wav", "512.wav", blocks_of_512);
  for (const char* block : {"1", "100", "4096", "65536"})
  {
    SCOPED_TRACE(testing::Message() << "blocks of " << block);
    std::vector<std::string> options = settings;
    options.insert(options.end(), {"--block", block});
    EXPECT_EQ(RenderAudio("in.wav", "other.wav", options).samples, reference.samples);
  }
}

// Both renders start from the same float values and end rounded to float. They agree bit for bit
// only if the processing in between gives the same result at either precision, so arithmetic done
// in float would show here.
TEST_F(RenderFilesTest, SinglePrecisionProcessesTheInputRoundedToFloatAndRoundsTheResult)
{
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
  EXPECT_EQ(single_output.samples, double_rounded);
  EXPECT_NE(single_output.samples, RenderAudio("in.wav", "full.wav", settings).samples);
}

// There are no frames to process, yet the threshold, at index 2 of the state, must reach the
// plug-in before the state is saved.
TEST_F(RenderFilesTest, AnEmptyFileGivesAnEmptyOutputAndStillTakesTheSettings)
{
  WriteAudio("empty.wav", Audio{});
  const Audio output = RenderAudio("empty.wav", "out.wav", {"--threshold", "-45", "--save-state", "state.bin"});
  EXPECT_EQ(output.frames(), 0u);
  EXPECT_EQ(StateValues(ReadBytes("state.bin"))[2], -45.0);
}

TEST_F(RenderFilesTest, TheSummaryGivesDurationSpeedPeaksAndGainReduction)
{
  // Long enough for a progress bar, which stays away because stderr is no terminal.
  Audio input = Bursts(6 * 8000, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // Sets a known peak: 20 * log10(0.5) is -6.02, printed as -6.0. It has to remain the largest
  // sample for the check to hold.
  input.samples[100] = 0.5;
  WriteAudio("in.wav", input);
  const ProgramResult bypassed = Render({"in.wav", "out.wav", "--bypass"});
  ASSERT_EQ(bypassed.exit_code, 0) << bypassed.err;
  EXPECT_EQ(bypassed.err, "");
  EXPECT_TRUE(bypassed.out.starts_with("out.wav: 6.00 s, 8000 Hz, 1 channel, WAV, 32-bit float, ")) << bypassed.out;
  EXPECT_NE(bypassed.out.find("x realtime; "), std::string::npos) << bypassed.out;
  EXPECT_TRUE(bypassed.out.ends_with("; peak in -6.0 dBFS, out -6.0 dBFS; max gain reduction 0.0 dB\n"))
      << bypassed.out;

  // The noise floor lies 20 dB below the threshold: a slope of 2 takes 20 dB more off it.
  const ProgramResult gated = Render({"in.wav", "out.wav", "--threshold", "-40", "--slope", "2"});
  ASSERT_EQ(gated.exit_code, 0) << gated.err;
  const auto reduction = gated.out.find("max gain reduction ");
  ASSERT_NE(reduction, std::string::npos) << gated.out;
  // 19 is the length of the text searched for, so the substring starts at the number, and stod
  // stops at the unit. Noise at -60 dB goes to -40 + 2 * -20 = -80 dB.
  EXPECT_NEAR(std::stod(gated.out.substr(reduction + 19)), 20.0, 1.5) << gated.out;
}

// Float into FLAC otherwise prints a note, so this pair shows that --quiet silences notes as well
// as the summary.
TEST_F(RenderFilesTest, QuietPrintsNothing)
{
  WriteAudio("in.wav", Bursts(6 * 8000, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const ProgramResult result = Render({"in.wav", "out.flac", "--quiet"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST_F(RenderFilesTest, ThePlotIsAPicture)
{
  WriteAudio("in.wav", Bursts(48000, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  RenderAudio("in.wav", "out.wav", {"--threshold", "-40", "--plot", "plot.png"});
  const std::vector<std::uint8_t> png = ReadBytes("plot.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  // A PNG has an 8-byte signature, then the header chunk's length and type at 4 bytes each, so the
  // width is at 16 and the height at 20. The high byte comes first: 05 DC is 5 * 256 + 220 = 1500.
  // The size check above keeps these reads inside the file.
  const auto big_endian = [&](std::size_t at)
  { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
  EXPECT_EQ(big_endian(16), 1500);
  EXPECT_EQ(big_endian(20), 690);
}

// Help counts as success and goes to stdout, whereas a missing output gives the usage on stderr
// with code 2.
TEST_F(RenderFilesTest, HelpExplainsEveryOption)
{
  const ProgramResult result = Render({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.out.starts_with("Usage: varo-render IN OUT [options]\n"));
  for (const char* option : {"--attack MS", "--release MS", "--threshold DB", "--slope RATIO", "--softness LOG10",
                             "--bypass", "--state FILE", "--save-state FILE", "--block N", "--precision 32|64",
                             "--encoding NAME", "--plugin PATH", "--plot PNG", "--quiet", "--help"})
  {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
  for (const char* range : {"1..100 ms", "-60..0 dB", "-4..0", "1..65536"})
  {
    EXPECT_NE(result.out.find(range), std::string::npos) << range;
  }
}
} // namespace
} // namespace Varo::Testing
