/*
 * Runs varo-render with a fake sidechain effect as its plug-in and checks the audio, the messages
 * and the JSON report against values computed here. A test writes bursts to in.wav, renders them
 * through RenderWith, which adds the plug-in and asks for report.json, then reads the result with
 * ReadAudio and Report. Because the effect is a plain formula, the expected samples can be worked
 * out one by one and mostly compared exactly. Report reads whatever the last render left behind,
 * so it has to follow the render it is meant to describe.
 */
#include "tools/varo_render/render_fixture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace Varo::Testing
{
namespace
{
// Renders through the fake sidechain effect: out[n] = g * in[n - Delay],
// times |sidechain[n]| when Key is External, with meters; see its source.
class RenderModuleTest : public RenderTest
{
protected:
  // Takes the arguments by value so that it can append its own after the caller's, which leaves
  // the input and output names in front. The exit code is not checked here; callers assert it
  // before they read out.wav or the report.
  ProgramResult RenderWith(std::vector<std::string> arguments) const
  {
    arguments.insert(arguments.end(), {"--plugin", sidechain_module, "--json", "report.json"});
    return Render(arguments);
  }

  nlohmann::json Report() const
  {
    // The report is an array, of which the first entry is taken. A missing or malformed report
    // throws from parse, or from at when the array is empty, and so fails the test.
    std::ifstream file(Path("report.json"));
    return nlohmann::json::parse(file).at(0);
  }
};

constexpr int double_format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;

// Decibels to a linear factor: Gain(-6) is 10^-0.3, about 0.501. The tests multiply by it and
// compare exactly, so it has to round to the same double as the effect's own gain.
double Gain(double db)
{
  return std::pow(10.0, db / 20);
}

TEST_F(RenderModuleTest, AStereoFileGoesThroughOneInstanceAndItsLatencyIsMadeUp)
{
  struct LatencyCase
  {
    const char* delay;
    int channels;
    const char* block;
  };
  // The delays stand differently to the block size: none at all, 7 samples inside a block of 512,
  // 64 samples filling four blocks of 16, and 33 samples with blocks of a single frame.
  for (const LatencyCase& latency :
       {LatencyCase{"0", 2, "512"}, LatencyCase{"7", 2, "512"}, LatencyCase{"64", 1, "16"}, LatencyCase{"33", 2, "1"}})
  {
    SCOPED_TRACE(testing::Message() << "delay " << latency.delay << ", blocks of " << latency.block);
    // 3001 frames divide evenly into neither 512 nor 16, so the last block is a short one: 441
    // frames after five blocks of 512, or 9 after 187 blocks of 16. Double samples keep the file
    // format from rounding the result.
    const Audio input = Bursts(3001, 48000, latency.channels, double_format);
    WriteAudio("in.wav", input);
    const ProgramResult result = RenderWith({"in.wav", "out.wav", "--set", "Gain=-6", "--set",
                                             std::string("Delay=") + latency.delay, "--block", latency.block});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const Audio output = ReadAudio("out.wav");
    // Making up the latency must not change the length: no silence left in front and no tail cut
    // off. Stopping here also keeps the loop below from reading past a shorter output.
    ASSERT_EQ(output.samples.size(), input.samples.size());
    for (std::size_t index = 0; index < input.samples.size(); ++index)
    {
      ASSERT_EQ(output.samples[index], input.samples[index] * Gain(-6)) << index;
    }
    const nlohmann::json report = Report();
    EXPECT_EQ(report.at("instances"), 1);
    EXPECT_EQ(report.at("channels_per_instance"), latency.channels);
    // Delay is set in samples and the effect reports it as its latency, so the two numbers must
    // agree.
    EXPECT_EQ(report.at("latency_samples"), std::stoi(latency.delay));
  }
}

TEST_F(RenderModuleTest, ASidechainFileKeysThePlugInThroughItsBusAheadByItsLatency)
{
  struct KeyCase
  {
    const char* name;
    int channels;
    int key_channels;
    const char* delay;
  };
  // Between them the cases cover a key as wide as the track, a mono key shared by two channels and
  // a key wider than its bus, with and without latency.
  const KeyCase cases[] = {
    {"mono key on a mono track", 1, 1, "0"},
    {"stereo key on a stereo track", 2, 2, "5"},
    {"mono key on a stereo track", 2, 1, "3"},
    {"three-channel key, mixed down to mono", 1, 3, "0"},
  };
  for (const KeyCase& key : cases)
  {
    SCOPED_TRACE(key.name);
    const Audio input = Bursts(2000, 48000, key.channels, double_format, 2);
    // Shorter than the input: the sidechain goes on as silence.
    const Audio sidechain = Bursts(1500, 48000, key.key_channels, double_format, 7);
    WriteAudio("in.wav", input);
    WriteAudio("key.wav", sidechain);
    const ProgramResult result = RenderWith({"in.wav", "out.wav", "--sidechain", "key.wav", "--set", "Key=External",
                                             "--set", "Gain=-3", "--set", std::string("Delay=") + key.delay});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Both times are rounded to two decimals: 1500 / 48000 is 0.03125 s and 2000 / 48000 is 0.0417
    // s.
    EXPECT_NE(result.err.find("varo-render: note: the sidechain key.wav ends at 0.03 s, before in.wav (0.04 s): "
                              "silence keys the rest\n"),
              std::string::npos)
      << result.err;
    const Audio output = ReadAudio("out.wav");
    ASSERT_EQ(output.frames(), input.frames());
    const auto latency = static_cast<std::size_t>(std::stoi(key.delay));
    for (std::size_t frame = 0; frame < input.frames(); ++frame)
    {
      for (int channel = 0; channel < key.channels; ++channel)
      {
        // The detector is not delayed, so once lined up the key is `latency` ahead.
        const std::size_t at = frame + latency;
        double level = 0;
        if (at < sidechain.frames())
        {
          if (key.key_channels == 3)
          {
            // The mixdown is the plain mean of the three channels. The comparison below is exact,
            // so the order of adding and the single division at the end matter to the last bit.
            for (int source = 0; source < 3; ++source)
            {
              level += sidechain.samples[at * 3 + static_cast<std::size_t>(source)];
            }
            level /= 3;
          }
          else
          {
            // With a mono key, min(1, 0) is 0, so the right channel is keyed by the same sample as
            // the left. With a stereo key each channel has its own.
            level = sidechain.samples[at * static_cast<std::size_t>(key.key_channels) +
                                      static_cast<std::size_t>(std::min(channel, key.key_channels - 1))];
          }
        }
        const std::size_t index = frame * static_cast<std::size_t>(key.channels) + static_cast<std::size_t>(channel);
        // The factors are multiplied from left to right, input by gain and then by level.
        // Floating-point products depend on their grouping, so regrouping them could break the
        // exact match.
        ASSERT_EQ(output.samples[index], input.samples[index] * Gain(-3) * std::abs(level))
          << "frame " << frame << ", channel " << channel;
      }
    }
  }
}

TEST_F(RenderModuleTest, TheReductionComesFromThePlugInsMeterWhenItHasOne)
{
  // A constant gain of -12 dB makes the numbers predictable: the median and the maximum are both
  // 12 dB, and the share above 3 dB is the whole second of audio.
  WriteAudio("in.wav", Bursts(48000, 48000, 2, double_format));
  const ProgramResult result = RenderWith({"in.wav", "out.wav", "--set", "Gain=-12", "--plot", "plot.png"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("gain reduced by more than 3 dB 100% of the time (median 12.0 dB); max gain reduction "
                            "12.0 dB"),
            std::string::npos)
    << result.out;
  const nlohmann::json reduction = Report().at("reduction");
  EXPECT_EQ(reduction.at("source"), "the plug-in's meter");
  EXPECT_EQ(reduction.at("share_above_3db"), 1.0);
  EXPECT_NEAR(reduction.at("median_db").get<double>(), 12.0, 0.05);
  EXPECT_DOUBLE_EQ(reduction.at("max_db").get<double>(), 12.0);

  // VaroExpander reports no meter: its reduction is measured.
  RenderAudio("in.wav", "other.wav", {"--threshold", "-30", "--json", "report.json"});
  // This render writes the same report.json again, so Report now describes the second render. No
  // --plugin is given, which selects VaroExpander.
  EXPECT_EQ(Report().at("reduction").at("source"), "measured");
}

TEST_F(RenderModuleTest, BypassGivesTheInputBackLinedUp)
{
  const Audio input = Bursts(5000, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  WriteAudio("in.wav", input);
  // A gain of -20 dB would be plain to see if bypass failed, and the delay of 9 samples still has
  // to be made up while bypassed.
  const ProgramResult result =
    RenderWith({"in.wav", "out.wav", "--bypass", "--set", "Gain=-20", "--set", "Delay=9", "--precision", "32"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Compares two files read back, not the samples in memory, so both sides have been through
  // 32-bit floats.
  EXPECT_EQ(ReadAudio("out.wav").samples, ReadAudio("in.wav").samples);
}

TEST_F(RenderModuleTest, ChannelsTheBusesDoNotTakeGetAnInstanceEach)
{
  const Audio input = Bursts(2400, 48000, 3, double_format);
  WriteAudio("in.wav", input);
  const ProgramResult result = RenderWith({"in.wav", "out.wav", "--set", "Gain=-1"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Three channels fit no bus arrangement of the effect, so the tool falls back to three mono
  // instances.
  EXPECT_EQ(Report().at("instances"), 3);
  EXPECT_EQ(Report().at("channels_per_instance"), 1);
  const Audio output = ReadAudio("out.wav");
  ASSERT_EQ(output.samples.size(), input.samples.size());
  // Samples are interleaved, so index 1 is the second channel of the first frame, which the first
  // instance does not render.
  EXPECT_EQ(output.samples[1], input.samples[1] * Gain(-1));
}

TEST_F(RenderModuleTest, TheSettingsInEffectAreThePlugInsOwnTexts)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, double_format));
  // The gain is given with its unit, as the plug-in itself writes it, so reading the text is left
  // to the plug-in.
  const ProgramResult result = RenderWith({"in.wav", "out.wav", "--set", "Key=External", "--set", "Gain=-4.5 dB"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("settings: Gain -4.5 dB, Delay 0 samples, Key External, Bypass Off\n"))
    << result.out;
  const nlohmann::json settings = Report().at("settings");
  EXPECT_EQ(settings.at("Gain").at("text"), "-4.5 dB");
  // The report holds the plain value in decibels beside the text, not a normalized 0 to 1
  // position.
  EXPECT_EQ(settings.at("Gain").at("value"), -4.5);
  EXPECT_EQ(settings.at("Key").at("text"), "External");
  EXPECT_FALSE(settings.contains("Gate"));
}

TEST_F(RenderModuleTest, MistakesWithAnotherModuleAreNamed)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, double_format));
  WriteAudio("slow.wav", Bursts(4800, 44100, 1, double_format));
  struct MistakeCase
  {
    std::vector<std::string> arguments;
    const char* message;
  };
  const MistakeCase cases[] = {
    {{"--slope", "2"}, "--slope: Sidechain Gain has no parameter 'Slope' (see varo-render --list-params)"},
    {{"--set", "Gain reduction=-3"}, "--set: Gain reduction is a meter the plug-in reports; it takes no value"},
    {{"--set", "Key=Sometimes"}, "the plug-in reads no value from 'Sometimes'; Key takes Internal, External"},
    {{"--set", "Gain=loud"}, "Gain takes -60.0 dB .. 0.0 dB"},
    {{"--sidechain", "slow.wav"}, "the sidechain slow.wav runs at 44100 Hz and in.wav at 48000 Hz"},
    {{"--sidechain", "none.wav"}, "cannot read none.wav: there is no such file"},
  };
  // Taken once the inputs exist, so that any file a refused render leaves behind shows up as a
  // difference, be it an output or a temporary one.
  const std::set<std::string> before = Files();
  for (const MistakeCase& mistake : cases)
  {
    SCOPED_TRACE(mistake.message);
    std::vector<std::string> arguments{"in.wav", "out.wav", "--plugin", sidechain_module};
    arguments.insert(arguments.end(), mistake.arguments.begin(), mistake.arguments.end());
    // Calls Render directly, so no JSON report is asked for here.
    const ProgramResult result = Render(arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find(mistake.message), std::string::npos) << result.err;
    EXPECT_EQ(Files(), before);
  }
}
} // namespace
} // namespace Varo::Testing
