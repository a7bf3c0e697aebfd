/*
 * Runs the varo-render program on short generated files and checks what it tells the user besides
 * the audio it writes: warnings on stderr, the summary line, the JSON report and the progress bar.
 * A test writes its input through the fixture, renders it, then reads back the exit code, the
 * captured output and the files. The inputs are built so that the expected figures can be reckoned
 * by hand from frame counts, levels and thresholds. The priming test judges the rendered samples
 * as well, by comparing renders with one another.
 */
#include "tools/varo_render/render_fixture.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>

namespace Varo::Testing
{
namespace
{
using RenderReportTest = RenderTest;

struct WarningCase
{
  const char* name;
  std::vector<std::string> arguments;
  // The warning's line on stderr; empty for none.
  std::string warning;
};

// Each case is rendered twice, plainly and with --quiet. Both runs must agree with the table: the
// plain one shows the warning or nothing, the quiet one leaves stderr empty whatever the case.
TEST_F(RenderReportTest, WarningsSayWhatTheUserShouldKnow)
{
  WriteAudio("in.wav", Bursts(9600, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  Audio broken = Bursts(9600, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // Three samples, one of each kind, make the count of 3 in the expected warning. The file has to
  // be float, since 16-bit PCM has no way to store NaN or infinity.
  broken.samples[10] = std::numeric_limits<double>::quiet_NaN();
  broken.samples[20] = std::numeric_limits<double>::infinity();
  broken.samples[9000] = -std::numeric_limits<double>::infinity();
  WriteAudio("nonfinite.wav", broken);
  // A download cut short: the header still promises all of it.
  const std::vector<std::uint8_t> whole = ReadBytes("in.wav");
  // 9600 mono frames of 16 bits are 19200 bytes of audio. Keeping 10044 bytes leaves the 44-byte
  // header and 10000 bytes of audio, the two figures the warning names.
  WriteBytes("cut.wav", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 10044));
  WriteAudio("whole.flac", Bursts(48000, 48000, 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  const std::vector<std::uint8_t> flac = ReadBytes("whole.flac");
  // Half of a compressed file is no fixed number of frames, so the FLAC case expects only the
  // start of its warning and no figures.
  const auto half = static_cast<std::ptrdiff_t>(flac.size() / 2);
  WriteBytes("cut.flac", std::vector<std::uint8_t>(flac.begin(), flac.begin() + half));
  // The values run Attack, Release, Threshold, Slope, Softness, then the bypass flag. A Threshold
  // of -30 lies below the file's -10 dBFS peak, so the state with bypass off gives no warning
  // about the threshold.
  WriteBytes("bypassed.bin", StateBytes({10, 10, -30, 2, -2}, 1));
  WriteBytes("running.bin", StateBytes({10, 10, -30, 2, -2}, 0));

  // The cases with broken samples and cut files render at -30 dB, below the peak of the bursts. At
  // the default of 0 dB the threshold warning would come as well and break the count of one line.
  const WarningCase cases[] = {
    {"a file below the threshold",
     {"in.wav", "out.wav", "--threshold", "-5"},
     "varo-render: warning: all of in.wav lies below the threshold (its peak is -10.0 dBFS, Threshold -5.0 dB): "
     "all of it is turned down\n"},
    {"the default threshold at full scale",
     {"in.wav", "out.wav"},
     "varo-render: warning: all of in.wav lies below the threshold (its peak is -10.0 dBFS, Threshold 0.0 dB): "
     "all of it is turned down\n"},
    {"a file above the threshold", {"in.wav", "out.wav", "--threshold", "-20"}, ""},
    {"a bypassed file below the threshold", {"in.wav", "out.wav", "--bypass"}, ""},
    {"non-finite samples",
     {"nonfinite.wav", "out.wav", "--threshold", "-30"},
     "varo-render: warning: 3 non-finite input samples (NaN or infinity) replaced by silence\n"},
    {"a WAV file cut short",
     {"cut.wav", "out.wav", "--threshold", "-30"},
     "varo-render: warning: cut.wav is cut short: its header promises 19200 bytes of audio, the file holds "
     "10000\n"},
    {"a FLAC file cut short", {"cut.flac", "out.wav", "--threshold", "-30"}, "cut.flac is cut short: its header"},
    {"a state that switches bypass on",
     {"in.wav", "out.wav", "--state", "bypassed.bin"},
     "varo-render: warning: the state file bypassed.bin switches bypass on: the output is the input unchanged\n"},
    {"a state with bypass off", {"in.wav", "out.wav", "--state", "running.bin"}, ""},
    {"bypass asked for over a state", {"in.wav", "out.wav", "--state", "bypassed.bin", "--bypass"}, ""},
    {"bypass set by name over a state", {"in.wav", "out.wav", "--state", "bypassed.bin", "--set", "Bypass=on"}, ""},
  };
  for (const WarningCase& warning : cases)
  {
    SCOPED_TRACE(warning.name);
    const ProgramResult result = Render(warning.arguments);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    if (warning.warning.empty())
    {
      EXPECT_EQ(result.err, "");
    }
    else
    {
      // Searched for rather than compared whole, because the FLAC case holds only a part of its
      // line. The count of newlines then makes sure that no second warning came along.
      EXPECT_NE(result.err.find(warning.warning), std::string::npos) << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    std::vector<std::string> quiet = warning.arguments;
    quiet.push_back("--quiet");
    EXPECT_EQ(Render(quiet).err, "");
  }
  // What was cut off is not made up.
  ASSERT_EQ(Render({"cut.wav", "cut-out.wav", "--quiet"}).exit_code, 0);
  // 10000 bytes of 16-bit mono are 5000 frames. An output padded to the 9600 frames the header
  // promises would fail here.
  EXPECT_EQ(ReadAudio("cut-out.wav").frames(), ReadAudio("cut.wav").frames());
}

TEST_F(RenderReportTest, TheJsonReportHoldsWhatTheSummarySaysAndMore)
{
  // Half a second of stereo: 24000 frames at 48000 Hz. The plug-in's main input is mono, so the
  // report must show two instances, one for each channel.
  Audio input = Bursts(24000, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  input.samples[7] = std::numeric_limits<double>::quiet_NaN();
  WriteAudio("in.wav", input);
  const ProgramResult result =
    Render({"in.wav", "out.flac", "--threshold", "-40", "--set", "Slope=4", "--json", "report.json"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::ifstream file(Path("report.json"));
  const nlohmann::json reports = nlohmann::json::parse(file);
  ASSERT_TRUE(reports.is_array());
  ASSERT_EQ(reports.size(), 1u);
  const nlohmann::json& report = reports[0];
  EXPECT_EQ(report.at("input"), "in.wav");
  EXPECT_EQ(report.at("output"), "out.flac");
  EXPECT_EQ(report.at("status"), "rendered");
  EXPECT_EQ(report.at("plugin"), "VaroExpander");
  EXPECT_EQ(report.at("frames"), 24000);
  // Compared exactly, which works because 0.5 has an exact binary form.
  EXPECT_EQ(report.at("seconds"), 0.5);
  EXPECT_EQ(report.at("sample_rate"), 48000);
  EXPECT_EQ(report.at("channels"), 2);
  EXPECT_EQ(report.at("format"), "FLAC, 24-bit PCM");
  EXPECT_EQ(report.at("instances"), 2);
  EXPECT_EQ(report.at("latency_samples"), 0);
  // Priming takes up to one second of the file. This one lasts half a second, so the whole of it
  // is used.
  EXPECT_EQ(report.at("primed_frames"), 24000);
  EXPECT_EQ(report.at("requantising"), "rounded to 24 bits");
  EXPECT_EQ(report.at("settings").at("Threshold").at("value"), -40.0);
  EXPECT_EQ(report.at("settings").at("Threshold").at("text"), "-40.0 dB");
  EXPECT_EQ(report.at("settings").at("Slope").at("value"), 4.0);
  EXPECT_EQ(report.at("settings").at("Bypass").at("text"), "Off");
  EXPECT_NEAR(report.at("peak_in_dbfs").get<double>(), -10.0, 0.1);
  EXPECT_EQ(report.at("reduction").at("source"), "measured");
  // The bursts lie above the threshold for part of the time only. The bounds are loose on purpose
  // of the check: they rule out a share of nothing or of everything, not a small change in the
  // plug-in's timing.
  const double share = report.at("reduction").at("share_above_3db");
  EXPECT_GT(share, 0.2);
  EXPECT_LT(share, 0.8);
  EXPECT_GT(report.at("reduction").at("median_db").get<double>(), 3.0);
  // Comparing the whole array also shows that nothing else was warned about. One bad sample gives
  // the singular "sample", where the three of the warnings test give "samples".
  EXPECT_EQ(report.at("warnings"), nlohmann::json::array({"1 non-finite input sample (NaN or infinity) replaced by "
                                                          "silence"}));
  EXPECT_EQ(report.at("notes"), nlohmann::json::array({"FLAC cannot hold 32-bit float: writing 24-bit PCM"}));
  // The summary line says the same figures.
  char line[128];
  // The report holds the share as a fraction and the summary as a whole percentage, so the
  // expected text is made from the report's own value with the same rounding.
  std::snprintf(line, sizeof line, "gain reduced by more than 3 dB %.0f%% of the time", 100 * share);
  EXPECT_NE(result.out.find(line), std::string::npos) << result.out;

  // To standard output, the summary moves to stderr.
  const ProgramResult piped = Render({"in.wav", "out.wav", "--json", "-", "--threshold", "-40"});
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  // The parser takes one JSON document and fails on text after it, so this also proves that no
  // summary line got into standard output.
  EXPECT_EQ(nlohmann::json::parse(piped.out).at(0).at("output"), "out.wav");
  EXPECT_NE(piped.err.find("out.wav: 0.50 s"), std::string::npos) << piped.err;
}

// A tone that starts at once, at -10 dBFS, well above the threshold.
Audio ToneFromTheStart(std::size_t frames, int rate)
{
  Audio audio{rate, 1, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, std::vector<double>(frames)};
  for (std::size_t frame = 0; frame < frames; ++frame)
  {
    // The cast has to come before the division. Dividing the integers would give whole seconds,
    // and t would stay 0 for the entire first second.
    const double t = static_cast<double>(frame) / rate;
    audio.samples[frame] = std::pow(10.0, -0.5) * std::sin(2 * std::numbers::pi * 440 * t);
  }
  return audio;
}

// Mean power of the samples from "from" up to but not including "to", in dB. The range must not be
// empty, and pure silence gives minus infinity. A full sine reads 3 dB below its peak, which
// cancels out where two results are subtracted.
double PowerDb(const std::vector<double>& samples, std::size_t from, std::size_t to)
{
  double sum = 0;
  for (std::size_t index = from; index < to; ++index)
  {
    sum += samples[index] * samples[index];
  }
  return 10 * std::log10(sum / static_cast<double>(to - from));
}

TEST_F(RenderReportTest, PrimingStartsThePlugInAsIfItHadBeenPlaying)
{
  constexpr int sample_rate_hz = 8000;
  const Audio input = ToneFromTheStart(3 * sample_rate_hz, sample_rate_hz);
  WriteAudio("in.wav", input);
  // An attack of 100 ms is ten times the 10 ms window measured below, so without priming the gain
  // is still on its way up throughout that window.
  const std::vector<std::string> settings{"--threshold", "-30", "--attack", "100"};

  const Audio primed = RenderAudio("in.wav", "primed.wav", settings);
  std::vector<std::string> raw_settings = settings;
  raw_settings.push_back("--no-prime");
  const Audio raw = RenderAudio("in.wav", "raw.wav", raw_settings);
  // The first 10 ms: faded in without priming, whole with it.
  const std::size_t first = sample_rate_hz / 100;
  // Output power less input power is the gain in dB. The unprimed start must be down by more than
  // 6 dB, the primed one by less than 0.1 dB.
  EXPECT_LT(PowerDb(raw.samples, 0, first) - PowerDb(input.samples, 0, first), -6);
  EXPECT_GT(PowerDb(primed.samples, 0, first) - PowerDb(input.samples, 0, first), -0.1);

  // Priming is the first second played backwards: a raw render of that
  // second reversed followed by the file ends as the primed render, exactly.
  Audio lead = input;
  // rend() less 8000 up to rend() walks from sample 7999 back to sample 0. Inserting the file
  // after it puts sample 0 next to sample 0, so the tone is mirrored at the join.
  lead.samples.assign(input.samples.rend() - sample_rate_hz, input.samples.rend());
  lead.samples.insert(lead.samples.end(), input.samples.begin(), input.samples.end());
  WriteAudio("lead.wav", lead);
  const Audio led = RenderAudio("lead.wav", "led.wav", raw_settings);
  // The lead-in's 8000 samples are dropped before comparing. Equality without a tolerance holds
  // only if the plug-in reaches the file's first frame in exactly the same condition both ways.
  EXPECT_EQ(std::vector<double>(led.samples.begin() + sample_rate_hz, led.samples.end()), primed.samples);

  // A file shorter than the stretch primes with all of itself.
  WriteAudio("short.wav", ToneFromTheStart(sample_rate_hz / 4, sample_rate_hz));
  // A quarter of a second at 8000 Hz, so 2000 frames instead of the usual 8000.
  RenderAudio("short.wav", "short-out.wav", {"--threshold", "-30", "--json", "short.json"});
  std::ifstream file(Path("short.json"));
  EXPECT_EQ(nlohmann::json::parse(file).at(0).at("primed_frames"), sample_rate_hz / 4);
}

TEST_F(RenderReportTest, TheProgressBarFitsANarrowTerminalAndTellsTheTimeLeft)
{
  // Slow enough in blocks of one frame for the bar to be drawn several times.
  WriteAudio("long.wav", Bursts(40 * 8000, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  // The narrow terminal has no room for the long form of the bar, so both the form with the word
  // "rendering" and the short one have to be recognised below.
  for (int columns : {50, 20})
  {
    SCOPED_TRACE(testing::Message() << columns << " columns");
    const ProgramResult result = RunOnTerminal(
      VARO_RENDER_PROGRAM, {"long.wav", "out.wav", "--block", "1", "--threshold", "-30"}, folder, columns);
    ASSERT_EQ(result.exit_code, 0) << result.out;
    std::size_t bars = 0;
    bool eta = false;
    std::size_t start = 0;
    while (start < result.out.size())
    {
      // A redraw begins with a carriage return, so both it and the newline end a piece. After the
      // last one find_first_of gives npos; the min turns that into the end of the text, and start
      // then passes it and ends the loop.
      const std::size_t end = std::min(result.out.find_first_of("\r\n", start), result.out.size());
      const std::string piece = result.out.substr(start, end - start);
      const std::size_t digits = piece.find_first_not_of(' ');
      // A bar is known by its first word or, in the short form, by a digit after any padding
      // together with a percent sign and " left". The cast keeps isdigit from getting a negative
      // char, which is undefined.
      const bool bar = piece.starts_with("rendering") ||
                       (digits != std::string::npos && std::isdigit(static_cast<unsigned char>(piece[digits])) &&
                        piece.find('%') != std::string::npos && piece.find(" left") != std::string::npos);
      if (bar)
      {
        ++bars;
        // Strictly less than the width: a bar that fills the last column may wrap, and a carriage
        // return would then go back only to the start of the lower row.
        EXPECT_LT(piece.size(), static_cast<std::size_t>(columns)) << "\"" << piece << "\"";
        eta = eta || piece.find(" left") != std::string::npos;
      }
      start = end + 1;
    }
    EXPECT_GT(bars, 1u) << result.out;
    EXPECT_TRUE(eta) << result.out;
    EXPECT_NE(result.out.find("out.wav: 40.00 s"), std::string::npos) << result.out;
  }
}
// The share of time reduced and the median reduction come from the
// plug-in's own meter, so they say what a keyed gate and a ducker did: a
// gate keyed by a voice turns the music down while the voice is digital
// silence, a ducker while the voice speaks.
TEST_F(RenderReportTest, TheFiguresOfAKeyedGateAndADuckerSayWhenTheMusicWasTurnedDown)
{
  constexpr int sample_rate_hz = 48000;
  // Makes a sine of the given length whose peak is level_db; -20 dB gives an amplitude of 0.1.
  const auto tone = [](double seconds, double level_db, double frequency)
  {
    std::vector<double> samples(static_cast<std::size_t>(seconds * sample_rate_hz));
    for (std::size_t index = 0; index < samples.size(); ++index)
    {
      samples[index] = std::pow(10.0, level_db / 20) *
                       std::sin(2 * std::numbers::pi * frequency * static_cast<double>(index) / sample_rate_hz);
    }
    return samples;
  };
  Audio voice{sample_rate_hz, 1, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, {}};
  // One second each of silence, voice, silence and voice. Minus infinity marks the silent seconds,
  // which are filled with exact zeros.
  for (double level :
       {-std::numeric_limits<double>::infinity(), -10.0, -std::numeric_limits<double>::infinity(), -10.0})
  {
    const std::vector<double> second = level > -1000 ? tone(1, level, 900) : std::vector<double>(sample_rate_hz, 0.0);
    voice.samples.insert(voice.samples.end(), second.begin(), second.end());
  }
  WriteAudio("voice.wav", voice);
  // The music stays at one level for all four seconds, so a change in the gain can come only from
  // the key.
  WriteAudio("music.wav", Audio{sample_rate_hz, 1, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, tone(4, -20, 220)});

  struct KeyedCase
  {
    const char* mode;
    // The seconds the gain is down by more than 3 dB: the voice's two
    // silent seconds for the gate, its two spoken ones for the ducker; after
    // the voice's first second both hold on for some 0.17 s (the detector's
    // 70 ms fall to T - H, the 50 ms hold, a 20 ms release from -40 dB to
    // -3 dB), which the gate's figure loses and the ducker's gains.
    double reduced_seconds;
  };
  for (const KeyedCase& keyed : {KeyedCase{"Gate", 1.85}, KeyedCase{"Duck", 2.19}})
  {
    SCOPED_TRACE(keyed.mode);
    const ProgramResult result =
      Render({"music.wav", "out.wav", "--plugin", gate_module, "--sidechain", "voice.wav", "--set",
              std::string("Mode=") + keyed.mode, "--set", "Release=20", "--json", "report.json"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::ifstream file(Path("report.json"));
    const nlohmann::json reduction = nlohmann::json::parse(file).at(0).at("reduction");
    EXPECT_EQ(reduction.at("source"), "the plug-in's meter");
    const double share = reduction.at("share_above_3db");
    // 1.85 s of 4 is a share of 0.4625 for the gate, 2.19 s is 0.5475 for the ducker. The
    // tolerance of 0.02 allows 0.08 s either way.
    EXPECT_NEAR(share, keyed.reduced_seconds / 4, 0.02);
    // The gate is down by more than 3 dB for only some 46% of the time, yet its median is 40 dB.
    // So the median is taken over the reduced part, not over the whole file.
    EXPECT_NEAR(reduction.at("median_db").get<double>(), 40, 0.5);
    EXPECT_NEAR(reduction.at("max_db").get<double>(), 40, 0.1);
    // The reduction ends at 40 dB, which still lets the music through, so no time counts as
    // silenced.
    EXPECT_EQ(reduction.at("silenced_share"), 0);
    char line[128];
    std::snprintf(line, sizeof line, "gain reduced by more than 3 dB %.0f%% of the time (median 40.0 dB)", 100 * share);
    EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
  }
}

} // namespace
} // namespace Varo::Testing
