/*
 * Gives varo-render the same settings by different routes (shortcut options, --set with a name or
 * an ID, and state files) and requires the same samples and the same saved state from each. The
 * five values travel as one array whose order is fixed: Attack, Release, Threshold, Slope,
 * Softness. Most tests also render with the defaults or with the unchanged state, because two
 * routes that both ignored a setting would agree as well. The last two tests cover refused values
 * and the parameter listing.
 */
#include "tools/varo_render/render_fixture.h"

#include <string>

namespace Varo::Testing
{
namespace
{
using RenderSettingsTest = RenderTest;

// The position of an option is also the position of its value in the arrays given to StateBytes
// and returned by StateValues. Changing the order here alone would pair options with the wrong
// values.
constexpr std::array<const char*, 5> shortcut_options{"--attack", "--release", "--threshold", "--slope", "--softness"};

// Turns the five values into option and value pairs. std::to_string writes six decimals, enough
// for values such as 7.1875; one that needs more would reach the program rounded and no longer
// match its stored twin.
std::vector<std::string> Named(const std::array<double, 5>& values)
{
  std::vector<std::string> options;
  for (std::size_t index = 0; index < values.size(); ++index)
  {
    options.push_back(shortcut_options[index]);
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

// In the first row Attack is (7.1875 - 1) / 99 = 0.0625 of its range 1 to 100, the square of 0.25.
// Threshold is (-45 + 60) / 60 = 0.25 of its range, the square of 0.5. A new row needs values
// worked out the same way, or the exact comparisons fail by rounding.
constexpr ExactSettings exact_settings[] = {
  {"a hard gate", {7.1875, 56.6875, -45.0, 100.0, -4.0}, false},
  {"a soft expander", {1.0, 100.0, -26.25, 7.1875, -3.0}, false},
  {"bypassed", {25.75, 1.0, -56.25, 56.6875, 0.0}, true},
};

TEST_F(RenderSettingsTest, NamedValuesRenderAsAStateWithTheSameValues)
{
  WriteAudio("in.wav", Bursts(24000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const Audio defaults = RenderAudio("in.wav", "defaults.wav");
  for (const ExactSettings& settings : exact_settings)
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
    // Guards the comparison above: if neither route had any effect, both would give the default
    // render and still be equal.
    EXPECT_NE(by_name.samples, defaults.samples);
  }
}

// Starts from the first row as the stored state and replaces one value at a time with that of the
// second row. The two rows differ in all five places, so each turn is a real change.
TEST_F(RenderSettingsTest, EachNamedValueOverridesTheState)
{
  WriteAudio("in.wav", Bursts(24000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  const std::array<double, 5> stored = exact_settings[0].values;
  const std::array<double, 5> named = exact_settings[1].values;
  WriteBytes("stored.bin", StateBytes(stored, 0));
  const Audio as_stored = RenderAudio("in.wav", "stored.wav", {"--state", "stored.bin"});
  for (std::size_t index = 0; index < named.size(); ++index)
  {
    SCOPED_TRACE(shortcut_options[index]);
    std::array<double, 5> expected = stored;
    expected[index] = named[index];
    WriteBytes("expected.bin", StateBytes(expected, 0));
    const Audio overridden = RenderAudio(
      "in.wav", "overridden.wav",
      {"--state", "stored.bin", shortcut_options[index], std::to_string(named[index]), "--save-state", "saved.bin"});
    const Audio as_expected = RenderAudio("in.wav", "expected.wav", {"--state", "expected.bin"});
    // If this value made no audible difference to the bursts, the next comparison would hold even
    // for an option that was ignored.
    EXPECT_NE(as_expected.samples, as_stored.samples) << "the change does not show";
    EXPECT_EQ(overridden.samples, as_expected.samples);
    // The bytes show that the other four values came through the override untouched.
    EXPECT_EQ(ReadBytes("saved.bin"), StateBytes(expected, 0));
  }
}

// Both saved states must hold the default values and differ in the bypass flag alone. A --bypass
// that skipped the processing without setting the parameter would fail the first comparison.
TEST_F(RenderSettingsTest, TheStateOfABypassedRenderSaysSo)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  RenderAudio("in.wav", "out.wav", {"--bypass", "--save-state", "bypassed.bin"});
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
  // The lambda is called on the spot to add --save-state to the named options, so one run gives
  // both the audio and the state.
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
    // The stored values may differ from those asked for by rounding, hence the tolerance. The
    // samples below get none, since both renders must run on the same doubles.
    EXPECT_NEAR(values[index], asked[index], 1e-9) << shortcut_options[index];
  }
  EXPECT_EQ(RenderAudio("in.wav", "stated.wav", {"--state", "saved.bin"}).samples, by_name.samples);
}

// The state has to be read in full before the file is opened for writing. Otherwise the four
// values not named on the command line would be lost, and the bytes would not match.
TEST_F(RenderSettingsTest, AStateCanBeSavedBackOverTheFileItCameFrom)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  WriteBytes("preset.bin", StateBytes(exact_settings[0].values, 0));
  RenderAudio("in.wav", "out.wav", {"--state", "preset.bin", "--threshold", "-26.25", "--save-state", "preset.bin"});
  std::array<double, 5> expected = exact_settings[0].values;
  expected[2] = -26.25;
  EXPECT_EQ(ReadBytes("preset.bin"), StateBytes(expected, 0));
}
TEST_F(RenderSettingsTest, ParametersByNameRenderAsTheSameSettingsByOption)
{
  WriteAudio("in.wav", Bursts(24000, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  struct NameCase
  {
    const char* name;
    std::vector<std::string> by_option;
    std::vector<std::string> by_name;
  };
  // The ID 3 is Slope, as the parameter listing shows. The last case mixes both kinds of option:
  // -30 must win over the earlier -50, so --set and the shortcuts are applied in one common order.
  const NameCase cases[] = {
    {"title", {"--threshold", "-45"}, {"--set", "Threshold=-45"}},
    {"title in another case, text with its unit", {"--threshold", "-26.25"}, {"--set", "threshold=-26.25 dB"}},
    {"ID", {"--slope", "7.1875"}, {"--set", "3=7.1875"}},
    {"attached", {"--attack", "56.6875"}, {"--set=Attack=56.6875"}},
    {"every parameter",
     Named(exact_settings[0].values),
     {"--set", "Attack=7.1875", "--set", "Release=56.6875", "--set", "Threshold=-45", "--set", "Slope=100", "--set",
      "Softness=-4"}},
    {"bypass", {"--bypass"}, {"--set", "Bypass=on"}},
    {"the later of two", {"--threshold", "-30"}, {"--set", "Threshold=-50", "--threshold", "-30"}},
  };
  const Audio defaults = RenderAudio("in.wav", "defaults.wav");
  for (const NameCase& names : cases)
  {
    SCOPED_TRACE(names.name);
    std::vector<std::string> by_option = names.by_option;
    by_option.insert(by_option.end(), {"--save-state", "option.bin"});
    std::vector<std::string> by_name = names.by_name;
    by_name.insert(by_name.end(), {"--save-state", "name.bin"});
    const Audio option = RenderAudio("in.wav", "option.wav", by_option);
    const Audio name = RenderAudio("in.wav", "name.wav", by_name);
    EXPECT_EQ(name.samples, option.samples);
    EXPECT_NE(name.samples, defaults.samples);
    // The two saved states are compared with each other, which also catches a difference too small
    // to change the audio.
    EXPECT_EQ(ReadBytes("name.bin"), ReadBytes("option.bin"));
  }
}

TEST_F(RenderSettingsTest, AValueBeyondItsRangeIsRefusedAlikeByNameAndByShortcut)
{
  WriteAudio("in.wav", Bursts(4800, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  // The folder's contents before any refused run. Finding the same set afterwards shows that
  // neither out.wav nor s.bin was begun.
  const std::set<std::string> before = Files();
  struct RangeCase
  {
    std::vector<std::string> arguments;
    const char* message;
  };
  const RangeCase cases[] = {
    {{"--threshold", "-70"}, "--threshold -70 is out of range: Threshold takes -60..0 dB"},
    {{"--set", "Threshold=-70"}, "--set Threshold=-70 is out of range: Threshold takes -60..0 dB"},
    {{"--release", "150"}, "--release 150 is out of range: Release takes 1..100 ms"},
    {{"--set", "Release=150 ms"}, "--set Release=150 ms is out of range: Release takes 1..100 ms"},
  };
  for (const RangeCase& range : cases)
  {
    SCOPED_TRACE(range.message);
    std::vector<std::string> arguments{"in.wav", "out.wav", "--save-state", "s.bin"};
    arguments.insert(arguments.end(), range.arguments.begin(), range.arguments.end());
    const ProgramResult result = Render(arguments);
    EXPECT_EQ(result.exit_code, 2);
    // The whole of stderr is compared, so the refusal is a single line. It repeats the option and
    // the value as they were typed, including the "ms" of the last case.
    EXPECT_EQ(result.err, "varo-render: " + std::string(range.message) + "\n");
    EXPECT_EQ(Files(), before);
  }
  // The ends of the range themselves are taken.
  RenderAudio("in.wav", "out.wav", {"--set", "Threshold=-60", "--release", "100", "--save-state", "s.bin"});
  // The ends of a range are normalised 0 and 1, which come back without rounding, so they can be
  // compared exactly.
  EXPECT_EQ(StateValues(ReadBytes("s.bin"))[2], -60.0);
  EXPECT_EQ(StateValues(ReadBytes("s.bin"))[1], 100.0);
}

TEST_F(RenderSettingsTest, TheParameterListsOfBothModulesShowWhatEachParameterTakes)
{
  struct ListCase
  {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  };
  WriteBytes("preset.bin", StateBytes(exact_settings[1].values, 0));
  // The second case shows a setting laid over a state: Release is 20 from --set, the rest from the
  // preset. Its Threshold of -26.25 is an exact tie at one decimal and is shown as -26.2. The
  // third shows that the listing applies the settings first, as Delay=12 gives the latency of 12.
  // Meters have no value or default, hence the dashes.
  const ListCase cases[] = {
    {"VaroExpander",
     {"--list-params"},
     {"VaroExpander by Ketterwood: ", "  input \"Main Input\" mono, main\n", "  latency 0 samples at 48000 Hz",
      "  1651532147  Bypass     Off    Off, On       Off            automatable, list, bypass\n",
      "  0           Attack     10.0   1.0 .. 100.0  10.0     ms    automatable\n",
      "  2           Threshold  0.0    -60.0 .. 0.0  0.0      dB    automatable\n",
      "  3           Slope      2      1 .. 100      2              automatable\n"}},
    {"VaroExpander with a state and a setting",
     {"--list-params", "--state", "preset.bin", "--set", "Release=20"},
     {"  0           Attack     1.0    ", "  1           Release    20.0   ", "  2           Threshold  -26.2  "}},
    {"the sidechain effect",
     {"--list-params", "--plugin", sidechain_module, "--set", "Delay=12"},
     {"Sidechain Gain by Varo Tests: ", "  input \"Sidechain\" mono, auxiliary, inactive until asked for\n",
      "  latency 12 samples at 48000 Hz with these settings\n",
      "  1    Delay           12        0 .. 64             0         samples\n",
      "  2    Key             Internal  Internal, External  Internal           automatable, list\n",
      "  100  Gain reduction  -         -100.0 .. 0.0       -         dB       meter\n",
      "  101  Gate            -         Closed, Hold, Open  -                  meter, list\n"}},
  };
  for (const ListCase& list : cases)
  {
    SCOPED_TRACE(list.name);
    ExpectOutput(list.arguments, list.lines);
  }
}
} // namespace
} // namespace Varo::Testing
