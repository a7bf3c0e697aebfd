#include "tools/varo_render/plot_pdf.h"
#include "tools/varo_render/render_fixture.h"

#include "support/concatenated.h"

#include "dsp/gate_curve.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <stdexcept>

namespace Varo::Testing
{
namespace
{
constexpr int sample_rate_hz = 48000;
constexpr int double_format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;

double Gain(double db)
{
  return std::pow(10.0, db / 20);
}

// A sine of peak `level_db` dBFS, or silence for a level of minus infinity.
std::vector<double> Tone(double seconds, double level_db, double frequency = 440)
{
  std::vector<double> samples(static_cast<std::size_t>(std::lround(seconds * sample_rate_hz)));
  for (std::size_t index = 0; index < samples.size(); ++index)
  {
    samples[index] =
      Gain(level_db) * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(index) / sample_rate_hz);
  }
  return samples;
}

Audio Stereo(const std::vector<double>& left, const std::vector<double>& right)
{
  Audio audio{sample_rate_hz, 2, double_format, {}};
  for (std::size_t frame = 0; frame < left.size(); ++frame)
  {
    audio.samples.push_back(left[frame]);
    audio.samples.push_back(right[frame]);
  }
  return audio;
}

// The gain from `input` to `output` in dB over frames [begin, end) of one
// channel, from their powers.
double GainDb(const Audio& input, const Audio& output, int channel, std::size_t begin, std::size_t end)
{
  double in = 0;
  double out = 0;
  const auto channels = static_cast<std::size_t>(input.channels);
  for (std::size_t frame = begin; frame < end; ++frame)
  {
    in += std::pow(input.samples[frame * channels + static_cast<std::size_t>(channel)], 2);
    out += std::pow(output.samples[frame * channels + static_cast<std::size_t>(channel)], 2);
  }
  return 10 * std::log10(out / in);
}

std::size_t Frame(double seconds)
{
  return static_cast<std::size_t>(std::lround(seconds * sample_rate_hz));
}

// VaroGate's state as its format has it, written out by hand: "VGat", version
// 1, the count, then (ID, plain value) pairs, little-endian.
std::vector<std::uint8_t> GateState(const std::vector<std::pair<std::uint32_t, double>>& pairs)
{
  std::vector<std::uint8_t> bytes{'V', 'G', 'a', 't'};
  const auto put = [&bytes](std::uint64_t value, int size)
  {
    for (int byte = 0; byte < size; ++byte)
    {
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
    }
  };
  put(1, 4);
  put(pairs.size(), 4);
  for (const auto& [id, value] : pairs)
  {
    put(id, 4);
    put(std::bit_cast<std::uint64_t>(value), 8);
  }
  return bytes;
}

// The (ID, plain value) pairs of a state of that form.
std::map<std::uint32_t, double> GateValues(const std::vector<std::uint8_t>& bytes)
{
  const auto get = [&bytes](std::size_t at, int size)
  {
    std::uint64_t value = 0;
    for (int byte = 0; byte < size; ++byte)
    {
      value |= static_cast<std::uint64_t>(bytes.at(at + static_cast<std::size_t>(byte))) << (8 * byte);
    }
    return value;
  };
  std::map<std::uint32_t, double> values;
  for (std::size_t pair = 0; pair < get(8, 4); ++pair)
  {
    values[static_cast<std::uint32_t>(get(12 + 12 * pair, 4))] = std::bit_cast<double>(get(16 + 12 * pair, 8));
  }
  return values;
}

class RenderGateTest : public RenderTest
{
protected:
  // Renders through VaroGate with a JSON report and expects success.
  ProgramResult RenderGate(std::vector<std::string> arguments) const
  {
    arguments.insert(arguments.end(), {"--plugin", gate_module, "--json", "report.json"});
    ProgramResult result = Render(arguments);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result;
  }

  nlohmann::json Report() const
  {
    std::ifstream file(Path("report.json"));
    return nlohmann::json::parse(file).at(0);
  }
};

// A row of --list-params, cut at the columns of its heading.
std::map<std::string, std::string> ListedRow(const std::string& listing, const std::string& id)
{
  std::istringstream lines(listing);
  std::string line;
  std::vector<std::pair<std::string, std::size_t>> columns;
  while (std::getline(lines, line))
  {
    if (line.starts_with("  ID "))
    {
      for (const char* name : {"ID", "name", "value", "range", "default", "unit", "flags"})
      {
        columns.emplace_back(name, line.find(std::string(" ") + name) + 1);
      }
      continue;
    }
    if (columns.empty() || !line.starts_with("  " + id + " "))
    {
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t column = 0; column < columns.size(); ++column)
    {
      const std::size_t start = columns[column].second;
      const std::size_t end = column + 1 < columns.size() ? columns[column + 1].second : line.size();
      std::string cell = start < line.size() ? line.substr(start, end - start) : "";
      cell.erase(cell.find_last_not_of(' ') + 1);
      row[columns[column].first] = cell;
    }
    return row;
  }
  return {};
}

TEST_F(RenderGateTest, TheParameterListIsVaroGatesTable)
{
  struct RowCase
  {
    const char* id;
    const char* name;
    const char* value;
    const char* range;
    const char* default_value;
    const char* unit;
    const char* flags;
  };
  const RowCase rows[] = {
    {"0", "Threshold", "-40.0 dB", "-100.0 dB .. 0.0 dB", "-40.0 dB", "dB", "automatable"},
    {"2", "Ratio", "100.0:1", "1.0:1 .. 100.0:1", "100.0:1", ":1", "automatable"},
    {"4", "Range", "-40.0 dB", "-inf .. 0.0 dB", "-40.0 dB", "dB", "automatable"},
    {"5", "Attack", "0.500 ms", "0.0100 ms .. 1000 ms", "0.500 ms", "ms", "automatable"},
    {"6", "Hold", "50.0 ms", "0 ms .. 2000 ms", "50.0 ms", "ms", "automatable"},
    {"8", "Lookahead", "0 ms", "0 ms .. 50.0 ms", "0 ms", "ms", ""},
    {"9", "Detector", "RMS", "Peak, RMS", "RMS", "", "automatable, list"},
    {"11", "Sidechain", "Internal", "Internal, External", "Internal", "", "automatable, list"},
    {"12", "SC high-pass", "Off", "Off .. 8000 Hz", "Off", "Hz", "automatable"},
    {"13", "SC low-pass", "Off", "20 Hz .. Off", "Off", "Hz", "automatable"},
    {"17", "Output", "0.0 dB", "-24.0 dB .. 24.0 dB", "0.0 dB", "dB", "automatable"},
    {"18", "Learn", "Off", "Off, On", "Off", "", "list"},
    {"19", "Bypass", "Off", "Off, On", "Off", "", "automatable, list, bypass"},
    {"20", "Mode", "Gate", "Gate, Duck", "Gate", "", "automatable, list"},
    {"21", "SC slope", "12 dB/oct", "12 dB/oct, 24 dB/oct", "12 dB/oct", "", "automatable, list"},
    {"100", "Gain reduction", "-", "-100.0 dB .. 0.0 dB", "-", "dB", "meter"},
    {"103", "Gate", "-", "Closed, Hold, Open", "-", "", "meter, list"},
    {"104", "Sidechain signal", "-", "Absent, Present", "-", "", "meter, list"},
    {"105", "Learn result", "-", "None, Set, No quiet passage", "-", "", "meter, list"},
  };
  const ProgramResult result = Render({"--list-params", "--plugin", gate_module});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  for (const char* line : {"VaroGate by Ketterwood: ", "  input \"Input\" stereo, main\n",
                           "  input \"Sidechain\" stereo, auxiliary, inactive until asked for\n",
                           "  output \"Output\" stereo, main\n", "  latency 0 samples at 48000 Hz"})
  {
    EXPECT_NE(result.out.find(line), std::string::npos) << "no \"" << line << "\" in\n" << result.out;
  }
  for (const RowCase& expected : rows)
  {
    SCOPED_TRACE(expected.name);
    const std::map<std::string, std::string> row = ListedRow(result.out, expected.id);
    ASSERT_FALSE(row.empty()) << result.out;
    EXPECT_EQ(row.at("name"), expected.name);
    EXPECT_EQ(row.at("value"), expected.value);
    EXPECT_EQ(row.at("range"), expected.range);
    EXPECT_EQ(row.at("default"), expected.default_value);
    EXPECT_EQ(row.at("unit"), expected.unit);
    EXPECT_EQ(row.at("flags"), expected.flags);
  }
  EXPECT_TRUE(ListedRow(result.out, "22").empty());

  // The values and the latency follow the settings asked for.
  const ProgramResult set = Render(
    {"--list-params", "--plugin", gate_module, "--set", "Mode=Duck", "--set", "Lookahead=5 ms", "--set", "Range=-100"});
  ASSERT_EQ(set.exit_code, 0) << set.err;
  EXPECT_NE(set.out.find("  latency 240 samples at 48000 Hz with these settings\n"), std::string::npos) << set.out;
  EXPECT_EQ(ListedRow(set.out, "20").at("value"), "Duck");
  EXPECT_EQ(ListedRow(set.out, "8").at("value"), "5.00 ms");
  EXPECT_EQ(ListedRow(set.out, "4").at("value"), "-inf");
}

TEST_F(RenderGateTest, ParametersByNameRenderAsTheSameValuesInAStateFile)
{
  struct NameCase
  {
    const char* name;
    std::vector<std::string> by_name;
    std::vector<std::pair<std::uint32_t, double>> state;
  };
  const NameCase cases[] = {
    {"threshold with its unit", {"--set", "Threshold=-30 dB"}, {{0, -30}}},
    {"duck mode", {"--set", "Mode=Duck", "--set", "Threshold=-35"}, {{20, 1}, {0, -35}}},
    {"by ID, with and without units",
     {"--set", "4=-60", "--set", "Hold=100 ms", "--set", "7=300"},
     {{4, -60}, {6, 100}, {7, 300}}},
    {"lists and filters",
     {"--set", "Detector=Peak", "--set", "SC slope=24 dB/oct", "--set", "SC high-pass=200 Hz"},
     {{9, 0}, {21, 1}, {12, 200}}},
    {"ratio, knee and hysteresis",
     {"--set", "Ratio=4.0:1", "--set", "Knee=12", "--set", "Hysteresis=10 dB"},
     {{2, 4}, {3, 12}, {1, 10}}},
    {"mix, output and link",
     {"--set", "Mix=50 %", "--set", "Output=-6", "--set", "Stereo link=0"},
     {{16, 50}, {17, -6}, {15, 0}}},
  };
  // Phrases about the threshold with gaps long enough for the gate to close
  // in, so that every setting shows; the channels differ.
  const std::vector<double> gap = Tone(0.25, -70, 150);
  WriteAudio("in.wav",
             Stereo(Concatenated({Tone(0.15, -10), gap, Tone(0.15, -37), gap, Tone(0.15, -45), gap}),
                    Concatenated({Tone(0.15, -20, 330), gap, Tone(0.15, -42, 330), gap, Tone(0.15, -30, 330), gap})));
  RenderGate({"in.wav", "defaults.wav"});
  const Audio defaults = ReadAudio("defaults.wav");
  for (const NameCase& names : cases)
  {
    SCOPED_TRACE(names.name);
    WriteBytes("preset.state", GateState(names.state));
    std::vector<std::string> by_name{"in.wav", "named.wav", "--save-state", "named.state"};
    by_name.insert(by_name.end(), names.by_name.begin(), names.by_name.end());
    RenderGate(by_name);
    RenderGate({"in.wav", "stated.wav", "--state", "preset.state", "--save-state", "stated.state"});
    const Audio named = ReadAudio("named.wav");
    EXPECT_EQ(named.samples, ReadAudio("stated.wav").samples);
    EXPECT_NE(named.samples, defaults.samples) << "the setting does not show";
    // Hosts hand values over normalised: a logarithmic or square-law knob
    // may bring one back an ulp or two away, which changes no sample.
    const std::map<std::uint32_t, double> named_values = GateValues(ReadBytes("named.state"));
    const std::map<std::uint32_t, double> stated_values = GateValues(ReadBytes("stated.state"));
    ASSERT_EQ(named_values.size(), 21u);
    ASSERT_EQ(stated_values.size(), named_values.size());
    for (const auto& [id, value] : stated_values)
    {
      EXPECT_NEAR(named_values.at(id), value, 1e-12 * std::max(1.0, std::abs(value))) << "ID " << id;
    }
  }
}

TEST_F(RenderGateTest, TheSettingsLineShowsTheTextsOfVaroGate)
{
  WriteAudio("in.wav", Bursts(4800, sample_rate_hz, 1, double_format));
  const ProgramResult result = RenderGate({"in.wav", "out.wav", "--set", "Range=-100", "--set", "Ratio=4"});
  EXPECT_TRUE(result.out.starts_with("settings: Threshold -40.0 dB, Hysteresis 3.0 dB, Ratio 4.0:1, Knee 6.0 dB, "
                                     "Range -inf, Attack 0.500 ms, Hold 50.0 ms, Release 150 ms, Lookahead 0 ms, "
                                     "Detector RMS, Reactivity 10.0 ms, Sidechain Internal, SC high-pass Off, "
                                     "SC low-pass Off, SC listen Off, Stereo link 100 %, Mix 100 %, Output 0.0 dB, "
                                     "Learn Off, Bypass Off, Mode Gate, SC slope 12 dB/oct\n"))
    << result.out;
  EXPECT_EQ(Report().at("settings").at("SC high-pass").at("text"), "Off");
  EXPECT_EQ(Report().at("settings").at("SC high-pass").at("value"), 10);
}

// A quiet track, 30 dB below the threshold, and a loud key: the key opens
// the gate only when VaroGate listens to it.
TEST_F(RenderGateTest, ASidechainFileOpensTheGateOnAQuietTrack)
{
  struct KeyCase
  {
    const char* name;
    std::vector<std::string> options;
    bool open;
    const char* settings;
  };
  const KeyCase cases[] = {
    {"a sidechain file: listened to without asking",
     {"--sidechain", "key.wav"},
     true,
     "Sidechain External (for --sidechain),"},
    {"a sidechain file and External by name",
     {"--sidechain", "key.wav", "--set", "Sidechain=External"},
     true,
     "Sidechain External,"},
    {"a sidechain file, but Internal by name",
     {"--sidechain", "key.wav", "--set", "Sidechain=Internal"},
     false,
     "Sidechain Internal,"},
    {"a sidechain file, a state saying Internal",
     {"--sidechain", "key.wav", "--state", "internal.state"},
     true,
     "Sidechain External (for --sidechain),"},
    {"no sidechain file", {}, false, "Sidechain Internal,"},
    {"External without a file: the main input takes over",
     {"--set", "Sidechain=External"},
     false,
     "Sidechain External,"},
    {"a silent sidechain file keeps it closed",
     {"--sidechain", "silent.wav"},
     false,
     "Sidechain External (for --sidechain),"},
  };
  WriteAudio("in.wav", Mono(Tone(1.0, -70, 300), sample_rate_hz, double_format));
  WriteAudio("key.wav", Mono(Tone(1.0, -10, 1000), sample_rate_hz, double_format));
  WriteAudio("silent.wav", Mono(Tone(1.0, -std::numeric_limits<double>::infinity()), sample_rate_hz, double_format));
  WriteBytes("internal.state", GateState({{11, 0}}));
  const Audio input = ReadAudio("in.wav");
  for (const KeyCase& key : cases)
  {
    SCOPED_TRACE(key.name);
    std::vector<std::string> arguments{"in.wav", "out.wav", "--set", "Threshold=-40"};
    arguments.insert(arguments.end(), key.options.begin(), key.options.end());
    const ProgramResult result = RenderGate(arguments);
    EXPECT_NE(result.out.find(key.settings), std::string::npos) << result.out;
    const Audio output = ReadAudio("out.wav");
    ASSERT_EQ(output.frames(), input.frames());
    // After the attack and any release: the gate's steady gain.
    const double gain = GainDb(input, output, 0, Frame(0.5), Frame(1.0));
    if (key.open)
    {
      EXPECT_NEAR(gain, 0, 0.01);
    }
    else
    {
      EXPECT_NEAR(gain, -40, 0.5);
    }
    const nlohmann::json sidechain = Report().at("settings").at("Sidechain");
    EXPECT_EQ(sidechain.contains("implied_by"), std::string(key.settings).find("(for") != std::string::npos);
  }
  EXPECT_EQ(Report().at("settings").at("Sidechain").at("implied_by"), "--sidechain");
}

TEST_F(RenderGateTest, AStereoFileGoesThroughOneLinkedInstance)
{
  // Only the left channel is loud, and only in its first half.
  const std::vector<double> left = Concatenated({Tone(0.5, -10), Tone(1.5, -70)});
  const std::vector<double> right = Tone(2.0, -70, 550);
  WriteAudio("in.wav", Stereo(left, right));
  const Audio input = ReadAudio("in.wav");
  struct LinkCase
  {
    const char* link;
    // The right channel's gain while the left is loud.
    double right_db;
  };
  for (const LinkCase& link : {LinkCase{"100", 0}, LinkCase{"0", -40}, LinkCase{"75", 0}})
  {
    SCOPED_TRACE(testing::Message() << "link " << link.link << " %");
    RenderGate({"in.wav", "out.wav", "--set", std::string("Stereo link=") + link.link});
    EXPECT_EQ(Report().at("instances"), 1);
    EXPECT_EQ(Report().at("channels_per_instance"), 2);
    const Audio output = ReadAudio("out.wav");
    ASSERT_EQ(output.frames(), input.frames());
    EXPECT_NEAR(GainDb(input, output, 0, Frame(0.1), Frame(0.5)), 0, 0.01);
    EXPECT_NEAR(GainDb(input, output, 1, Frame(0.1), Frame(0.5)), link.right_db, 0.5);
    // Both closed once the left has been quiet for many release times.
    EXPECT_NEAR(GainDb(input, output, 0, Frame(1.8), Frame(2.0)), -40, 0.01);
    EXPECT_NEAR(GainDb(input, output, 1, Frame(1.8), Frame(2.0)), -40, 0.01);
  }
}

TEST_F(RenderGateTest, TheLookaheadIsMadeUpSoThatMixZeroGivesTheInputBack)
{
  struct LatencyCase
  {
    int rate;
    const char* lookahead;
    int latency;
    const char* block;
    int channels;
    bool prime;
  };
  const LatencyCase cases[] = {
    {48000, "0 ms", 0, "512", 2, true},    {48000, "5 ms", 240, "512", 2, true}, {48000, "5 ms", 240, "512", 1, false},
    {48000, "50 ms", 2400, "64", 2, true}, {44100, "5 ms", 221, "100", 1, true}, {96000, "1.3 ms", 125, "1", 1, true},
  };
  for (const LatencyCase& latency : cases)
  {
    SCOPED_TRACE(testing::Message() << latency.lookahead << " at " << latency.rate << " Hz, blocks of " << latency.block
                                    << (latency.prime ? "" : ", not primed"));
    const Audio input =
      Bursts(static_cast<std::size_t>(latency.rate / 2) + 17, latency.rate, latency.channels, double_format);
    WriteAudio("in.wav", input);
    std::vector<std::string> arguments{"in.wav",  "out.wav",    "--set",
                                       "Mix=0",   "--set",      std::string("Lookahead=") + latency.lookahead,
                                       "--block", latency.block};
    if (!latency.prime)
    {
      arguments.push_back("--no-prime");
    }
    RenderGate(arguments);
    EXPECT_EQ(Report().at("latency_samples"), latency.latency);
    const Audio output = ReadAudio("out.wav");
    ASSERT_EQ(output.samples.size(), input.samples.size());
    std::size_t differing = 0;
    for (std::size_t index = 0; index < input.samples.size(); ++index)
    {
      differing += output.samples[index] != input.samples[index] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u)
      << "first at "
      << std::mismatch(output.samples.begin(), output.samples.end(), input.samples.begin()).first -
           output.samples.begin();
  }
}

TEST_F(RenderGateTest, WithLookaheadTheFirstMillisecondOfABurstComesThrough)
{
  // Quiet, then a burst 40 dB above the threshold.
  WriteAudio("in.wav",
             Mono(Concatenated({Tone(0.5, -70), Tone(0.2, -10), Tone(0.3, -70)}), sample_rate_hz, double_format));
  const Audio input = ReadAudio("in.wav");
  struct OnsetCase
  {
    const char* lookahead;
    bool whole;
  };
  for (const OnsetCase& onset : {OnsetCase{"0", false}, OnsetCase{"5 ms", true}})
  {
    SCOPED_TRACE(onset.lookahead);
    RenderGate({"in.wav", "out.wav", "--set", std::string("Lookahead=") + onset.lookahead});
    const Audio output = ReadAudio("out.wav");
    const double gain = GainDb(input, output, 0, Frame(0.5), Frame(0.501));
    if (onset.whole)
    {
      EXPECT_NEAR(gain, 0, 0.1);
    }
    else
    {
      EXPECT_LT(gain, -3);
    }
    EXPECT_NEAR(GainDb(input, output, 0, Frame(0.55), Frame(0.7)), 0, 0.01);
  }
}

TEST_F(RenderGateTest, TheBelowThresholdWarningSaysWhatTheModeDoes)
{
  struct WarningCase
  {
    const char* name;
    std::vector<std::string> options;
    // Empty: no warning.
    std::string warning;
    // What the render then did: the share of time reduced by more than 3 dB.
    double reduced_share;
  };
  const std::string quiet = "all of in.wav lies below the threshold (its peak is -20.0 dBFS, Threshold -10.0 dB): ";
  const WarningCase cases[] = {
    {"gate above the file", {"--set", "Threshold=-10"}, quiet + "all of it is turned down", 1},
    {"gate within the file", {"--set", "Threshold=-30"}, "", 0.5},
    {"ducker above the file", {"--set", "Threshold=-10", "--set", "Mode=Duck"}, quiet + "none of it is ducked", 0},
    // A ducker's knee lies above the threshold: however wide, it ducks nothing below.
    {"ducker a little above the file",
     {"--set", "Threshold=-18", "--set", "Mode=Duck", "--set", "Knee=12"},
     "all of in.wav lies below the threshold (its peak is -20.0 dBFS, Threshold -18.0 dB): none of it is ducked",
     0},
    // Ducked while the file is loud, and until the release has brought the
    // gain back within 3 dB: some 20 ms for the detector to fall, the 50 ms
    // hold, then 150 ms ln(40 / 3) of release in dB.
    {"ducker within the file", {"--set", "Threshold=-30", "--set", "Mode=Duck"}, "", 0.96},
    {"gate keyed by a quiet sidechain",
     {"--set", "Threshold=-10", "--sidechain", "quiet.wav"},
     "all of quiet.wav, the key, lies below the threshold (its peak is -30.0 dBFS, Threshold -10.0 dB): "
     "all of in.wav is turned down",
     1},
    // A keyed gate hears only its key: the input's own level does not open it.
    {"gate keyed by a quiet sidechain, the input above the threshold",
     {"--set", "Threshold=-25", "--sidechain", "quiet.wav"},
     "all of quiet.wav, the key, lies below the threshold (its peak is -30.0 dBFS, Threshold -25.0 dB): "
     "all of in.wav is turned down",
     1},
    {"gate keyed by a silent sidechain",
     {"--set", "Threshold=-30", "--sidechain", "silent.wav"},
     "silent.wav, the key, is digital silence: all of in.wav is turned down",
     1},
    {"gate keyed by a loud sidechain", {"--set", "Threshold=-10", "--sidechain", "loud.wav"}, "", 0},
    {"ducker keyed by a quiet sidechain",
     {"--set", "Threshold=-10", "--set", "Mode=Duck", "--sidechain", "quiet.wav"},
     "all of quiet.wav, the key, lies below the threshold (its peak is -30.0 dBFS, Threshold -10.0 dB): "
     "none of in.wav is ducked",
     0},
    {"ducker keyed by a silent sidechain",
     {"--set", "Threshold=-30", "--set", "Mode=Duck", "--sidechain", "silent.wav"},
     "silent.wav, the key, is digital silence: none of in.wav is ducked",
     0},
    {"a loud sidechain not listened to",
     {"--set", "Threshold=-10", "--sidechain", "loud.wav", "--set", "Sidechain=Internal"},
     quiet + "all of it is turned down",
     1},
    {"bypassed", {"--set", "Threshold=-10", "--bypass"}, "", 0},
  };
  // Half a second at -20 dBFS, then half a second at -60 dBFS.
  WriteAudio("in.wav", Mono(Concatenated({Tone(0.5, -20), Tone(0.5, -60)}), sample_rate_hz, double_format));
  WriteAudio("quiet.wav", Mono(Tone(1.0, -30, 800), sample_rate_hz, double_format));
  WriteAudio("loud.wav", Mono(Tone(1.0, -3, 800), sample_rate_hz, double_format));
  WriteAudio("silent.wav", Mono(Tone(1.0, -std::numeric_limits<double>::infinity()), sample_rate_hz, double_format));
  for (const WarningCase& warning : cases)
  {
    SCOPED_TRACE(warning.name);
    std::vector<std::string> arguments{"in.wav", "out.wav"};
    arguments.insert(arguments.end(), warning.options.begin(), warning.options.end());
    const ProgramResult result = RenderGate(arguments);
    const nlohmann::json warnings = Report().at("warnings");
    if (warning.warning.empty())
    {
      EXPECT_EQ(result.err.find("below the threshold"), std::string::npos) << result.err;
      EXPECT_TRUE(warnings.empty()) << warnings;
    }
    else
    {
      EXPECT_EQ(result.err, "varo-render: warning: " + warning.warning + "\n");
      EXPECT_EQ(warnings, nlohmann::json::array({warning.warning}));
    }
    EXPECT_NEAR(Report().at("reduction").at("share_above_3db").get<double>(), warning.reduced_share, 0.1);
  }
}

// The picture's pixels, for finding what it shows by colour.
class Picture
{
public:
  explicit Picture(const std::filesystem::path& path)
    : surface(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy)
  {
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    {
      throw std::runtime_error("cannot read " + path.string());
    }
  }

  int width() const { return cairo_image_surface_get_width(surface.get()); }
  int height() const { return cairo_image_surface_get_height(surface.get()); }

  // Whether the pixel is the colour of red, green and blue from 0 to 1, to within a shade.
  bool Is(int x, int y, double red, double green, double blue) const
  {
    const unsigned char* row = cairo_image_surface_get_data(surface.get()) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface.get());
    std::uint32_t pixel = 0;
    std::copy_n(row + 4 * x, 4, reinterpret_cast<unsigned char*>(&pixel));
    const auto near = [](std::uint32_t value, double wanted) { return std::abs(int(value & 0xff) - wanted * 255) < 4; };
    return near(pixel >> 16, red) && near(pixel >> 8, green) && near(pixel, blue);
  }

private:
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
};

// The colours the plot gives a gate's states and its gain line.
struct Shade
{
  double red;
  double green;
  double blue;
};
constexpr Shade closed_state{0.78, 0.26, 0.22};
constexpr Shade hold_state{0.95, 0.68, 0.18};
constexpr Shade open_state{0.32, 0.64, 0.32};
constexpr Shade gain_line_colour{0.20, 0.55, 0.25};

bool IsShade(const Picture& picture, int x, int y, const Shade& shade)
{
  return picture.Is(x, y, shade.red, shade.green, shade.blue);
}

bool IsState(const Picture& picture, int x, int y)
{
  return IsShade(picture, x, y, closed_state) || IsShade(picture, x, y, hold_state) ||
         IsShade(picture, x, y, open_state);
}

// A gate and a ducker, each on for the 2nd and 4th of four seconds: the
// Gate lane says where the gain is headed, Open towards 0 dB and Closed
// towards the range, so a ducker pulling the music down reads Closed.
TEST_F(RenderGateTest, ThePlotShowsTheGatesStateAndItsGainReductionOverTime)
{
  struct LaneCase
  {
    const char* name;
    std::vector<std::string> options;
    // The lane's state and the gain's place, at 0 dB or at the range.
    Shade at_rest;
    Shade on;
    bool gain_reduced_when_on;
  };
  const LaneCase cases[] = {
    {"a gate opened by the input", {"first.wav", "out.wav"}, closed_state, open_state, false},
    {"a ducker keyed by a voice",
     {"music.wav", "out.wav", "--sidechain", "first.wav", "--set", "Mode=Duck", "--set", "Release=20"},
     open_state,
     closed_state,
     true},
  };
  // Loud at the 1st and 3rd second, 60 dB quieter between.
  WriteAudio("first.wav", Mono(Concatenated({Tone(1, -10), Tone(1, -70), Tone(1, -10), Tone(1, -70)}), sample_rate_hz,
                               double_format));
  WriteAudio("music.wav", Mono(Tone(4, -20, 220), sample_rate_hz, double_format));
  for (const LaneCase& lane : cases)
  {
    SCOPED_TRACE(lane.name);
    std::vector<std::string> arguments = lane.options;
    arguments.insert(arguments.end(), {"--plot", "plot.png"});
    RenderGate(arguments);
    EXPECT_EQ(Report().at("reduction").at("source"), "the plug-in's meter");
    const Picture picture(Path("plot.png"));

    // The lanes of list meters: bands of rows that are mostly the states' colours.
    struct Band
    {
      int top;
      int bottom;
    };
    std::vector<Band> bands;
    for (int y = 0; y < picture.height(); ++y)
    {
      int coloured = 0;
      for (int x = 0; x < picture.width(); ++x)
      {
        coloured += IsState(picture, x, y) ? 1 : 0;
      }
      if (coloured > picture.width() / 3)
      {
        if (!bands.empty() && bands.back().bottom == y)
        {
          bands.back().bottom = y + 1;
        }
        else
        {
          bands.push_back({y, y + 1});
        }
      }
    }
    // Gate, then Sidechain signal and Learn result.
    ASSERT_EQ(bands.size(), 3u);
    const int lane_y = (bands[0].top + bands[0].bottom) / 2;
    int left = picture.width();
    int right = 0;
    for (int x = 0; x < picture.width(); ++x)
    {
      if (IsState(picture, x, lane_y))
      {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
    }
    ASSERT_GT(right - left, picture.width() / 3);
    const auto x_at = [&](double seconds) { return left + static_cast<int>((right - left) * seconds / 4); };
    // The first of each pair while it is on, then at rest.
    for (double seconds : {0.5, 2.5})
    {
      EXPECT_TRUE(IsShade(picture, x_at(seconds), lane_y, lane.on)) << seconds << " s";
      EXPECT_TRUE(IsShade(picture, x_at(seconds + 1), lane_y, lane.at_rest)) << seconds + 1 << " s";
    }

    // The gain line below the lanes: at 0 dB, or at the range (-40 dB).
    // A flat gain line at 0 dB runs along the dashed 0 dB mark; columns a few
    // pixels apart include one between its dashes.
    const auto gain_y = [&](double seconds)
    {
      for (int x = x_at(seconds) - 4; x <= x_at(seconds) + 4; ++x)
      {
        for (int y = bands.back().bottom; y < picture.height(); ++y)
        {
          if (IsShade(picture, x, y, gain_line_colour))
          {
            return y;
          }
        }
      }
      return -1;
    };
    const int on = gain_y(0.5);
    const int at_rest = gain_y(1.5);
    ASSERT_GT(on, 0);
    ASSERT_GT(at_rest, 0);
    EXPECT_EQ(gain_y(2.5), on);
    EXPECT_EQ(gain_y(3.5), at_rest);
    // The gain axis spans about 50 dB in well over 100 pixels.
    EXPECT_GT(lane.gain_reduced_when_on ? on - at_rest : at_rest - on, 80);
  }
}

// The settings of a gate's curve, and the curve as VaroGate states it, which
// GateCurve holds, on the detector level L against the threshold in force
// Tf. A Range of -100 ("-inf") mutes every gain at or below it.
struct CurveCase
{
  const char* name;
  bool duck;
  double threshold;
  double hysteresis;
  double knee;
  double ratio;
  double range;
  // The legend's texts, in order.
  std::vector<std::string> legend;
  // More settings, which leave the curve as it is.
  std::vector<std::string> more = {};
  const char* title = "Static curve, measured with steady levels rising and falling";

  double CurveDb(double level, double in_force) const
  {
    return GateCurve<double>(ratio, knee, range, duck).gain(level, in_force);
  }

  // The steady gain at `level` come to from below (`rising`) or from above:
  // engaged once the level has reached T, until it falls below T - H; an
  // engaged gate is open, an engaged ducker ducks at T - H.
  double SteadyDb(double level, bool rising) const
  {
    const bool engaged = level >= (rising ? threshold : threshold - hysteresis);
    if (duck)
    {
      return engaged ? CurveDb(level, threshold - hysteresis) : 0;
    }
    return engaged ? 0 : CurveDb(level, threshold);
  }

  bool Mutes() const { return range <= -100; }
  bool Silent(double level, bool rising) const { return Mutes() && SteadyDb(level, rising) <= -100; }

  std::vector<std::string> Arguments() const
  {
    const auto number = [](double value) { return testing::PrintToString(value); };
    return {"--set", std::string("Mode=") + (duck ? "Duck" : "Gate"),
            "--set", "Threshold=" + number(threshold),
            "--set", "Hysteresis=" + number(hysteresis),
            "--set", "Knee=" + number(knee),
            "--set", "Ratio=" + number(ratio),
            "--set", "Range=" + number(range)};
  }
};

// The static-curve panel of a plot read back from its PDF, by the lines it
// draws: the unchanged line runs corner to corner, from (-80, -80) to (0, 0) dB
// for a threshold of -40 dB or above.
class CurvePanel
{
public:
  static constexpr double lowest_db = -80;

  explicit CurvePanel(const PdfPage& page)
  {
    for (const PdfStroke& stroke : page.strokes())
    {
      if (stroke.colour.Is(0.45, 0.45, 0.45) && stroke.dashes == std::vector<double>{5, 4} &&
          stroke.pieces.size() == 1 && stroke.pieces[0].size() == 2 && stroke.pieces[0][0].y != stroke.pieces[0][1].y)
      {
        low = stroke.pieces[0][0];
        high = stroke.pieces[0][1];
      }
    }
    if (!(high.x > low.x))
    {
      throw std::runtime_error("no unchanged line in the plot");
    }
  }

  double InputDb(double x) const { return lowest_db * (high.x - x) / (high.x - low.x); }
  double OutputDb(double y) const { return lowest_db * (y - high.y) / (low.y - high.y); }
  double X(double db) const { return high.x - db / lowest_db * (high.x - low.x); }
  double top() const { return high.y; }
  double bottom() const { return low.y; }
  double right() const { return high.x; }
  bool Inside(const PdfFill& fill) const
  {
    return fill.left >= low.x - 0.5 && fill.left + fill.width <= high.x + 0.5 &&
           std::abs(fill.height - (low.y - high.y)) < 0.5;
  }

  // The output level the stroke draws at `level`, between its corners.
  std::optional<double> OutputAt(const PdfStroke& stroke, double level) const
  {
    const double x = X(level);
    for (const std::vector<PdfPoint>& piece : stroke.pieces)
    {
      for (std::size_t point = 0; point + 1 < piece.size(); ++point)
      {
        const PdfPoint a = piece[point];
        const PdfPoint b = piece[point + 1];
        if (std::abs(a.x - x) < 1e-3)
        {
          return OutputDb(a.y);
        }
        if (std::abs(b.x - x) < 1e-3)
        {
          return OutputDb(b.y);
        }
        if ((a.x < x) == (x < b.x))
        {
          return OutputDb(a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
        }
      }
    }
    return std::nullopt;
  }

private:
  PdfPoint low{0, 0};
  PdfPoint high{0, 0};
};

// The stroke of that colour and dashes with the most points: a curve, not its legend swatch.
const PdfStroke* Curve(const PdfPage& page, const Shade& colour, const std::vector<double>& dashes)
{
  const PdfStroke* most = nullptr;
  for (const PdfStroke& stroke : page.strokes())
  {
    if (stroke.colour.Is(colour.red, colour.green, colour.blue) && stroke.dashes == dashes &&
        (most == nullptr || stroke.points() > most->points()))
    {
      most = &stroke;
    }
  }
  return most;
}

// Where the panel draws vertical lines of that dash, in dB of input.
std::vector<double> VerticalLines(const PdfPage& page, const CurvePanel& panel, const std::vector<double>& dashes)
{
  std::vector<double> levels;
  for (const PdfStroke& stroke : page.strokes())
  {
    if (stroke.colour.Is(0.80, 0.12, 0.14) && stroke.dashes == dashes && stroke.pieces.size() == 1 &&
        stroke.pieces[0].size() == 2 && stroke.pieces[0][0].x == stroke.pieces[0][1].x &&
        stroke.pieces[0][0].x <= panel.right() + 0.5 && std::abs(stroke.pieces[0][0].y - stroke.pieces[0][1].y) > 100)
    {
      levels.push_back(panel.InputDb(stroke.pieces[0][0].x));
    }
  }
  return levels;
}

constexpr Shade rising_colour{0.10, 0.20, 0.35};
constexpr Shade falling_colour{0.00, 0.60, 0.70};
constexpr Shade knee_colour{0.80, 0.12, 0.14};
constexpr Shade silence_colour{0.50, 0.50, 0.50};
const std::vector<double> falling_dashes{6, 4};
const std::vector<double> range_dashes{9, 3, 2, 3};

// The curve measured both ways against the curve as stated, with the
// thresholds, the knee where it now lies (below the threshold in force for a
// gate, above for a ducker), the range and the legend that names them.
TEST_F(RenderGateTest, TheStaticCurveIsMeasuredRisingAndFallingAndMatchesTheStatedCurve)
{
  const CurveCase cases[] = {
    {"a gate at the defaults",
     false,
     -40,
     3,
     6,
     100,
     -40,
     {"closed, level rising: opens at T", "open, level falling: closes below T \u2212 H", "unchanged (out = in)",
      "threshold T = \u221240 dB", "T \u2212 H = \u221243 dB (hysteresis 3 dB)",
      "range \u221240 dB: out = in \u2212 40 dB", "knee 6 dB, below T"}},
    {"a hard-kneed gate that mutes",
     false,
     -40,
     10,
     0,
     4,
     -100,
     {"closed, level rising: opens at T", "open, level falling: closes below T \u2212 H", "unchanged (out = in)",
      "threshold T = \u221240 dB", "T \u2212 H = \u221250 dB (hysteresis 10 dB)",
      "range \u2212inf: silent below \u221273.3 dBFS"}},
    {"a gentle gate without hysteresis",
     false,
     -30,
     0,
     12,
     2,
     -60,
     {"closed, level rising: opens at T", "open, level falling: closes below T \u2212 H", "unchanged (out = in)",
      "threshold T = \u221230 dB", "range \u221260 dB: out = in \u2212 60 dB", "knee 12 dB, below T"}},
    {"a ducker at the defaults",
     true,
     -30,
     3,
     6,
     100,
     -40,
     {"idle, level rising: ducks from T", "ducking, level falling: lets go below T \u2212 H",
      "a gate\u2019s curve mirrored around T or T \u2212 H", "unchanged (out = in)", "threshold T = \u221230 dB",
      "T \u2212 H = \u221233 dB (hysteresis 3 dB)", "range \u221240 dB: out = in \u2212 40 dB",
      "knee 6 dB, above T \u2212 H"}},
    {"a ducker that mutes",
     true,
     -30,
     8,
     6,
     100,
     -100,
     {"idle, level rising: ducks from T", "ducking, level falling: lets go below T \u2212 H",
      "a gate\u2019s curve mirrored around T or T \u2212 H", "unchanged (out = in)", "threshold T = \u221230 dB",
      "T \u2212 H = \u221238 dB (hysteresis 8 dB)", "range \u2212inf: silent above \u221230.0 dBFS",
      "knee 6 dB, above T \u2212 H"}},
    // A constant would not pass the filter to the detector: a tone between
    // the cutoffs does, a whole number of samples (31) a period.
    {"a gate keyed through a high-pass",
     false,
     -40,
     3,
     6,
     100,
     -40,
     {"closed, level rising: opens at T", "open, level falling: closes below T \u2212 H", "unchanged (out = in)",
      "threshold T = \u221240 dB", "T \u2212 H = \u221243 dB (hysteresis 3 dB)",
      "range \u221240 dB: out = in \u2212 40 dB", "knee 6 dB, below T"},
     {"--set", "SC high-pass=200 Hz", "--set", "SC low-pass=12000 Hz"},
     "Static curve, measured with a steady 1548 Hz tone, rising and falling"},
  };
  WriteAudio("in.wav", Bursts(24000, sample_rate_hz, 1, double_format));
  for (const CurveCase& curve : cases)
  {
    SCOPED_TRACE(curve.name);
    std::vector<std::string> arguments{"in.wav", "out.wav", "--plot", "plot.pdf"};
    const std::vector<std::string> settings = curve.Arguments();
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    arguments.insert(arguments.end(), curve.more.begin(), curve.more.end());
    RenderGate(arguments);
    const PdfPage page(Path("plot.pdf"));
    const CurvePanel panel(page);

    // The legend, in order, right after the panel's title; no expander's slope.
    EXPECT_TRUE(page.Shows(curve.title));
    std::vector<std::string> shown;
    for (const PdfText& text : page.texts())
    {
      shown.push_back(text.text);
      EXPECT_EQ(text.text.find("dB per dB"), std::string::npos) << text.text;
    }
    const auto first = std::find(shown.begin(), shown.end(), curve.legend.front());
    ASSERT_NE(first, shown.end()) << testing::PrintToString(shown);
    EXPECT_EQ(
      std::vector<std::string>(
        first, first + std::min<std::ptrdiff_t>(shown.end() - first, static_cast<std::ptrdiff_t>(curve.legend.size()))),
      curve.legend);
    if (curve.duck)
    {
      EXPECT_TRUE(page.Shows("Gate (a ducker reads Closed while it pulls the level down)"));
    }

    // Both curves, at every step of the ladder, as stated; the step where a
    // curve jumps may land on either side of its jump.
    const PdfStroke* rising = Curve(page, rising_colour, {});
    const PdfStroke* falling = Curve(page, falling_colour, falling_dashes);
    ASSERT_NE(rising, nullptr);
    ASSERT_NE(falling, nullptr);
    for (const auto& [stroke, up] : {std::pair{rising, true}, std::pair{falling, false}})
    {
      const double jump = up ? curve.threshold : curve.threshold - curve.hysteresis;
      int wrong = 0;
      for (double level = CurvePanel::lowest_db; level <= 0; level += 0.25)
      {
        if (std::abs(level - jump) < 1e-9)
        {
          continue;
        }
        const std::optional<double> drawn = panel.OutputAt(*stroke, level);
        ASSERT_TRUE(drawn.has_value()) << level << " dB";
        if (curve.Silent(level, up))
        {
          // Silence is drawn far below the panel.
          EXPECT_LT(*drawn, CurvePanel::lowest_db - 50) << (up ? "rising" : "falling") << " at " << level << " dB";
          continue;
        }
        const double expected = level + curve.SteadyDb(level, up);
        // Within 0.05 dB, or 0.03 dB of level where the curve is steep: a
        // tone's detector level ripples a little about its power.
        const double slope = (curve.SteadyDb(level + 0.01, up) - curve.SteadyDb(level - 0.01, up)) / 0.02;
        if (std::abs(*drawn - expected) > 0.05 + 0.03 * std::abs(slope) && ++wrong <= 5)
        {
          ADD_FAILURE() << (up ? "rising" : "falling") << " at " << level << " dB: out " << *drawn << " dB, stated "
                        << expected << " dB";
        }
      }
      EXPECT_EQ(wrong, 0) << (up ? "rising" : "falling");
    }

    // T, and T - H where they differ.
    const std::vector<double> thresholds = VerticalLines(page, panel, {7, 4});
    ASSERT_EQ(thresholds.size(), 1u);
    EXPECT_NEAR(thresholds[0], curve.threshold, 0.01);
    const std::vector<double> closing = VerticalLines(page, panel, {2, 3});
    ASSERT_EQ(closing.size(), curve.hysteresis > 0 ? 1u : 0u);
    if (curve.hysteresis > 0)
    {
      EXPECT_NEAR(closing[0], curve.threshold - curve.hysteresis, 0.01);
    }

    // The knee's band: below T for a gate, above T - H for a ducker.
    std::vector<std::pair<double, double>> knees;
    std::vector<std::pair<double, double>> silences;
    for (const PdfFill& fill : page.fills())
    {
      if (!panel.Inside(fill))
      {
        continue;
      }
      const std::pair<double, double> band{panel.InputDb(fill.left), panel.InputDb(fill.left + fill.width)};
      if (fill.colour.Is(knee_colour.red, knee_colour.green, knee_colour.blue))
      {
        knees.push_back(band);
      }
      else if (fill.colour.Is(silence_colour.red, silence_colour.green, silence_colour.blue))
      {
        silences.push_back(band);
      }
    }
    ASSERT_EQ(knees.size(), curve.knee > 0 ? 1u : 0u);
    if (curve.knee > 0)
    {
      const double from = curve.duck ? curve.threshold - curve.hysteresis : curve.threshold - curve.knee;
      EXPECT_NEAR(knees[0].first, from, 0.01);
      EXPECT_NEAR(knees[0].second, from + curve.knee, 0.01);
    }

    // The range: a line parallel to the unchanged one, or silence both ways.
    const PdfStroke* range = Curve(page, gain_line_colour, range_dashes);
    ASSERT_EQ(range != nullptr && range->points() == 2 && range->pieces[0][0].y != range->pieces[0][1].y,
              !curve.Mutes());
    ASSERT_EQ(silences.size(), curve.Mutes() ? 1u : 0u);
    if (curve.Mutes())
    {
      // The stated edge: the last level from the silent end on at which both curves are silent.
      const double step = 0.001;
      double edge = curve.duck ? 0 : CurvePanel::lowest_db;
      while (curve.Silent(edge, true) && curve.Silent(edge, false))
      {
        edge += curve.duck ? -step : step;
      }
      EXPECT_NEAR(curve.duck ? silences[0].first : silences[0].second, edge, 0.01);
      EXPECT_NEAR(curve.duck ? silences[0].second : silences[0].first, curve.duck ? 0 : CurvePanel::lowest_db, 0.01);
    }
    else
    {
      for (const PdfPoint& point : range->pieces[0])
      {
        EXPECT_NEAR(panel.OutputDb(point.y), panel.InputDb(point.x) + curve.range, 0.01);
      }
    }
  }
}

// An expander has no hysteresis: one curve, with its slope in the legend.
TEST_F(RenderGateTest, AnExpandersCurveStaysOneCurveWithItsSlope)
{
  WriteAudio("in.wav", Bursts(24000, sample_rate_hz, 1, double_format));
  const ProgramResult result =
    Render({"in.wav", "out.wav", "--threshold", "-40", "--slope", "3", "--plot", "plot.pdf"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const PdfPage page(Path("plot.pdf"));
  EXPECT_TRUE(page.Shows("Static curve, measured on the plug-in with steady input"));
  const std::string measured = "measured curve, ";
  const std::string slope = " dB per dB below the threshold";
  const auto legend =
    std::find_if(page.texts().begin(), page.texts().end(),
                 [&](const PdfText& text) { return text.text.starts_with(measured) && text.text.ends_with(slope); });
  ASSERT_NE(legend, page.texts().end());
  EXPECT_NEAR(std::stod(legend->text.substr(measured.size())), 3, 0.05) << legend->text;
  EXPECT_TRUE(page.Shows("threshold \u221240 dB"));
  EXPECT_EQ(Curve(page, falling_colour, falling_dashes), nullptr);
  for (const PdfText& text : page.texts())
  {
    EXPECT_EQ(text.text.find("level rising"), std::string::npos) << text.text;
    EXPECT_EQ(text.text.find("digital silence in"), std::string::npos) << text.text;
  }
}

// The stretches where the signal the detector hears is exact zeros for
// 10 ms or more: the input's, or the key's when it listens to one.
TEST_F(RenderGateTest, TheTimePlotShadesWhereTheDetectorHearsDigitalSilence)
{
  struct SilenceCase
  {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::pair<double, double>> stretches;
    const char* legend;
    // A keyed gate stays closed all through its key's silence.
    bool closed_in_stretches;
  };
  const SilenceCase cases[] = {
    {"the input", {}, {{1.2, 1.5}}, "digital silence in the input (10 ms or longer)", false},
    {"the key",
     {"--sidechain", "key.wav", "--set", "Release=20"},
     {{0.5, 1.0}},
     "digital silence in the key (10 ms or longer)",
     true},
    {"the input, the key not listened to",
     {"--sidechain", "key.wav", "--set", "Sidechain=Internal"},
     {{1.2, 1.5}},
     "digital silence in the input (10 ms or longer)",
     false},
  };
  const double zero = -std::numeric_limits<double>::infinity();
  // Loud, with a 5 ms gap too short to count, then 300 ms of silence; the
  // key loud but for half a second.
  WriteAudio("in.wav", Mono(Concatenated({Tone(0.6, -10), Tone(0.005, zero), Tone(0.595, -10), Tone(0.3, zero)}),
                            sample_rate_hz, double_format));
  WriteAudio("key.wav", Mono(Concatenated({Tone(0.5, -10, 900), Tone(0.5, zero), Tone(0.5, -10, 900)}), sample_rate_hz,
                             double_format));
  const Audio input = ReadAudio("in.wav");
  for (const SilenceCase& silence : cases)
  {
    SCOPED_TRACE(silence.name);
    std::vector<std::string> arguments{"in.wav", "out.wav", "--plot", "plot.pdf"};
    arguments.insert(arguments.end(), silence.options.begin(), silence.options.end());
    RenderGate(arguments);
    const PdfPage page(Path("plot.pdf"));
    EXPECT_TRUE(page.Shows(silence.legend));

    // The time axis from the lanes' backgrounds, which span the 1.5 s.
    const auto lane = std::find_if(page.fills().begin(), page.fills().end(),
                                   [](const PdfFill& fill)
                                   { return fill.colour.Is(0.95, 0.95, 0.95) && std::abs(fill.height - 16) < 0.5; });
    ASSERT_NE(lane, page.fills().end());
    const auto seconds = [&](double x) { return 1.5 * (x - lane->left) / lane->width; };
    // Shaded in the levels and in the gain panel alike.
    std::map<double, std::vector<std::pair<double, double>>> panels;
    for (const PdfFill& fill : page.fills())
    {
      // Not the legend's swatch.
      if (fill.colour.Is(silence_colour.red, silence_colour.green, silence_colour.blue) &&
          fill.left >= lane->left - 0.5 && fill.height > 20)
      {
        panels[fill.top].emplace_back(seconds(fill.left), seconds(fill.left + fill.width));
      }
    }
    ASSERT_EQ(panels.size(), 2u);
    for (const auto& [top, stretches] : panels)
    {
      ASSERT_EQ(stretches.size(), silence.stretches.size()) << "panel at " << top;
      for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch)
      {
        EXPECT_NEAR(stretches[stretch].first, silence.stretches[stretch].first, 0.003);
        EXPECT_NEAR(stretches[stretch].second, silence.stretches[stretch].second, 0.003);
      }
    }
    if (silence.closed_in_stretches)
    {
      // After the hold and the release: at the range, though the input is loud.
      const Audio output = ReadAudio("out.wav");
      EXPECT_NEAR(GainDb(input, output, 0, Frame(0.9), Frame(1.0)), -40, 0.5);
    }
  }
}

} // namespace
} // namespace Varo::Testing
