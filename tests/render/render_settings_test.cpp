/*
 * Checks that the two ways to set the plug-in, options by name and a binary state file, mean the
 * same. Named and StateBytes turn one array of five values into either form; the renders are then
 * compared sample by sample and saved states mostly byte by byte. The exact comparisons depend on
 * both forms keeping the same order, and on values that survive the conversion to normalised form
 * unrounded.
 */
#include "render_fixture.h"

#include <string>

namespace Varo::Testing
{
namespace
{
using RenderSettingsTest = RenderTest;

// The order is that of the values in a state, so one index serves an option, an array element and
// a stored number; index 2 is the threshold.
constexpr std::array<const char*, 5> kOptions{"--attack", "--release", "--threshold", "--slope", "--softness"};

// std::to_string writes six decimals, which is enough here: 56.6875 becomes 56.687500 and reads
// back as the same double. A value with more decimals would be rounded and no longer match its
// state.
std::vector<std::string> Named(const std::array<double, 5>& values)
{
  std::vector<std::string> options;
  for (std::size_t index = 0; index < values.size(); ++index)
  {
    options.push_back(kOptions[index]);
    options.push_back(std::to_string(values[index]));
  }
  return options;
}

// Values whose normalised forms are 0, 0.25, 0.5, 0.75 or 1: the square law
// carries them to the plug-in and back without rounding, so a named value and
// a stored one are the same double. Within a row no two parameters share a
// normalised value, so that an option reaching the wrong parameter shows.
struct ExactSettings
{
  const char* name;
  std::array<double, 5> values;
  bool bypass;
};

// Each value is low + (high - low) * n * n. For an attack in 1..100 and n = 0.25 that is 1 + 99 /
// 16 = 7.1875; for a threshold in -60..0 and n = 0.5 it is -60 + 60 / 4 = -45.
constexpr ExactSettings kExactSettings[] = {
    {"a hard gate", {7.1875, 56.6875, -45.0, 100.0, -4.0}, false},
    {"a soft expander", {1.0, 100.0, -26.25, 7.1875, -3.0}, false},
    {"bypassed", {25.75, 1.0, -56.25, 56.6875, 0.0}, true},
};

TEST_F(RenderSettingsTest, NamedValuesRenderAsAStateWithTheSameValues)
{
  WriteAudio("in.wav", Bursts(24000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const Audio defaults = RenderAudio("in.wav", "defaults.wav");
  for (const ExactSettings& settings : kExactSettings)
  {
    SCOPED_TRACE(settings.name);
    std::vector<std::string> named = Named(settings.values);
    if (settings.bypass)
    {
      named.push_back("--bypass");
    }
    WriteBytes("state.bin", StateBytes(settings.values, settings.bypass ? 1 : 0));
    const Audio by_name = RenderAudio("in.wav", "named.wav", named);
    const Audio by_state = RenderAudio("in.wav", "stated.wav", {"--state", "state.bin"});
    EXPECT_EQ(by_name.samples, by_state.samples);
    // Settings ignored on both routes would also give equal outputs, so the result must differ
    // from the defaults.
    EXPECT_NE(by_name.samples, defaults.samples);
  }
}

// Each round takes the first row with one value from the second: at index 2, -45 gives way to
// -26.25 and the other four stay. This needs rows that differ at each index.
TEST_F(RenderSettingsTest, EachNamedValueOverridesTheState)
{
  WriteAudio("in.wav", Bursts(24000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const std::array<double, 5> stored = kExactSettings[0].values;
  const std::array<double, 5> named = kExactSettings[1].values;
  WriteBytes("stored.bin", StateBytes(stored, 0));
  const Audio as_stored = RenderAudio("in.wav", "stored.wav", {"--state", "stored.bin"});
  for (std::size_t index = 0; index < named.size(); ++index)
  {
    SCOPED_TRACE(kOptions[index]);
    std::array<double, 5> expected = stored;
    expected[index] = named[index];
    WriteBytes("expected.bin", StateBytes(expected, 0));
    const Audio overridden = RenderAudio(
        "in.wav", "overridden.wav",
        {"--state", "stored.bin", kOptions[index], std::to_string(named[index]), "--save-state", "saved.bin"});
    const Audio as_expected = RenderAudio("in.wav", "expected.wav", {"--state", "expected.bin"});
    // If the changed value had no effect on the audio, the equality below would prove nothing
    // about it.
    EXPECT_NE(as_expected.samples, as_stored.samples) << "the change does not show";
    EXPECT_EQ(overridden.samples, as_expected.samples);
    EXPECT_EQ(ReadBytes("saved.bin"), StateBytes(expected, 0));
  }
}

TEST_F(RenderSettingsTest, TheStateOfABypassedRenderSaysSo)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  RenderAudio("in.wav", "out.wav", {"--bypass", "--save-state", "bypassed.bin"});
  // The five numbers are the defaults, and the last argument is the bypass flag.
  EXPECT_EQ(ReadBytes("bypassed.bin"), StateBytes({10, 10, 0, 2, -2}, 1));
  RenderAudio("in.wav", "out.wav", {"--save-state", "defaults.bin"});
  EXPECT_EQ(ReadBytes("defaults.bin"), StateBytes({10, 10, 0, 2, -2}, 0));
}

TEST_F(RenderSettingsTest, ASavedStateRendersAsTheValuesItWasSavedFrom)
{
  // Values the square law rounds: what the state holds is what the plug-in
  // made of them, a hair away, and rendering with it gives the same output.
  WriteAudio("in.wav", Bursts(24000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const std::array<double, 5> asked{3.3, 60, -37, 5, -2.5};
  const Audio by_name = RenderAudio("in.wav", "named.wav",
                                    [&]
                                    {
                                      std::vector<std::string> options = Named(asked);
                                      options.insert(options.end(), {"--save-state", "saved.bin"});
                                      return options;
                                    }());
  const std::vector<std::uint8_t> saved = ReadBytes("saved.bin");
  ASSERT_EQ(saved.size(), 44u);
  const std::array<double, 5> values = StateValues(saved);
  for (std::size_t index = 0; index < asked.size(); ++index)
  {
    EXPECT_NEAR(values[index], asked[index], 1e-9) << kOptions[index];
  }
  EXPECT_EQ(RenderAudio("in.wav", "stated.wav", {"--state", "saved.bin"}).samples, by_name.samples);
}

// Unlike a state saved over the output or the plot, this is allowed, so the program must have read
// the file before it replaces it.
TEST_F(RenderSettingsTest, AStateCanBeSavedBackOverTheFileItCameFrom)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  WriteBytes("preset.bin", StateBytes(kExactSettings[0].values, 0));
  RenderAudio("in.wav", "out.wav", {"--state", "preset.bin", "--threshold", "-26.25", "--save-state", "preset.bin"});
  std::array<double, 5> expected = kExactSettings[0].values;
  expected[2] = -26.25;
  EXPECT_EQ(ReadBytes("preset.bin"), StateBytes(expected, 0));
}
} // namespace
} // namespace Varo::Testing
