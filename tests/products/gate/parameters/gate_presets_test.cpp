/*
 * Checks the gate's preset bank, both as data and for what the presets are meant to do. A preset
 * is found by name and turned into plain control values by GatePresetValues; those then go through
 * the ranges, texts, settings and saved state, which have to hand them back unchanged. The loops
 * over GatePresets take in a new preset without an edit, while the named cases pin what particular
 * ones must do.
 */
#include "products/gate/parameters/gate_presets.h"

#include "base/text/ascii_case.h"
#include "products/gate/parameters/gate_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace Varo
{
namespace
{
std::string Lowercase(std::string_view text)
{
  return AsciiLowercase(std::string(text));
}

// A missing name records a failure and still yields a reference, to the first preset, so the
// calling test can go on without a null pointer. This needs a bank that is not empty.
const GatePreset& Preset(std::string_view name)
{
  const GatePreset* preset = FindGatePreset(name);
  if (preset == nullptr)
  {
    ADD_FAILURE() << "no preset " << name;
    return GatePresets().front();
  }
  return *preset;
}

TEST(GatePresets, TheBankHoldsEverySourceUnderOneNameEachWithOneLine)
{
  for (const char* name : {"Vocal", "Podcast voice", "Voice-over duck", "Kick", "Snare", "Toms", "Hi-hat bleed",
                           "Guitar amp hiss", "Bass DI", "Room mics", "Tight gate", "Learn"})
  {
    const GatePreset* preset = FindGatePreset(name);
    ASSERT_NE(preset, nullptr) << name;
    EXPECT_EQ(preset->name, name);
    // Pointers are compared: the lookup in lower case has to reach the same entry, not merely one
    // like it.
    EXPECT_EQ(FindGatePreset(Lowercase(name)), preset) << name;
  }
  // A longer text that begins with a preset's name must not match it.
  EXPECT_EQ(FindGatePreset("Kick drum"), nullptr);
  EXPECT_EQ(FindGatePreset(""), nullptr);

  std::set<std::string> names;
  for (const GatePreset& preset : GatePresets())
  {
    SCOPED_TRACE(std::string(preset.name));
    EXPECT_TRUE(names.insert(Lowercase(preset.name)).second) << "names are unique whatever their case";
    EXPECT_FALSE(preset.description.empty());
    EXPECT_EQ(preset.description.find('\n'), std::string_view::npos);
    EXPECT_LE(preset.description.size(), 100u) << "one line in a menu";
  }
}

TEST(GatePresets, EveryValueLiesInItsRangeAndReadsBackFromItsText)
{
  for (const GatePreset& preset : GatePresets())
  {
    const GateControlValues values = GatePresetValues(preset);
    for (const GateParameter& control : GateParameterTable().Controls())
    {
      SCOPED_TRACE(std::string(preset.name) + ": " + std::string(control.name));
      const double value = values[control.id];
      EXPECT_EQ(control.clamp(value), value) << "within the range, on an entry for a list";
      const std::string text = control.format(value);
      // An empty result is unequal to any value, so a refused text fails here as well. The match
      // is exact, so a preset may not be finer than its text: an attack of 12.34 ms shows as "12.3
      // ms" and would fail.
      EXPECT_EQ(control.parse(text), value) << "\"" << text << "\" reads back as the value";
    }
  }
}

TEST(GatePresets, PresetsKeyedByTheirOwnTrackStartLearnOnLoad)
{
  for (const GatePreset& preset : GatePresets())
  {
    SCOPED_TRACE(std::string(preset.name));
    const GateControlValues values = GatePresetValues(preset);
    EXPECT_EQ(values[gate_learn], preset.learn ? 1 : 0);
    // Their threshold depends on the level of the material they gate.
    if (!preset.settings.external_sidechain)
    {
      // Only this direction is required: a preset with an external key may set learn or not.
      EXPECT_TRUE(preset.learn);
    }
  }
  EXPECT_TRUE(Preset("Learn").learn);
}

TEST(GatePresets, ValuesAndSettingsConvertBothWaysAndTheStateKeepsEverySetting)
{
  for (const GatePreset& preset : GatePresets())
  {
    SCOPED_TRACE(std::string(preset.name));
    GateControlValues values = GatePresetValues(preset);
    // The state does not keep Learn, so a preset that sets it would not compare equal after the
    // round trip.
    values[gate_learn] = 0;
    EXPECT_EQ(ValuesFrom(SettingsFrom(values)), values);
    const std::vector<std::uint8_t> bytes = GateStateBytes(values);
    std::size_t at = 0;
    const auto read = ReadGateState(
      [&](std::uint8_t* buffer, std::size_t count)
      {
        // Near the end this gives only what is left, then 0, so the copy stays within the bytes.
        const std::size_t given = std::min(count, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, given);
        at += given;
        return given;
      });
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, values);
  }
  EXPECT_EQ(ValuesFrom(GateSettings{}), DefaultControlValues());
}

// What each source's preset must do, as an engineer reads its settings.
TEST(GatePresets, EachPresetDoesWhatItsSourceNeeds)
{
  const struct
  {
    const char* name;
    const char* what;
    std::function<bool(const GateSettings&)> holds;
  } cases[] = {
    {"Vocal", "gentle: a -15 dB range, a slow release",
     [](const GateSettings& s) { return s.range_db == -15 && s.release_ms >= 300; }},
    {"Podcast voice", "a hold of 100 ms or more", [](const GateSettings& s) { return s.hold_ms >= 100; }},
    {"Voice-over duck", "ducks by 12 dB from the external key",
     [](const GateSettings& s)
     { return s.mode == GateSettings::Mode::duck && s.external_sidechain && s.range_db == -12; }},
    {"Tight gate", "mutes completely",
     [](const GateSettings& s) { return s.range_db == GateSettings::range_floor_db; }},
    {"Room mics", "an expander of ratio 2 to 4 that never mutes",
     [](const GateSettings& s) { return s.ratio >= 2 && s.ratio <= 4 && s.range_db > GateSettings::range_floor_db; }},
    {"Hi-hat bleed", "a high-pass on the key",
     [](const GateSettings& s) { return s.sidechain_highpass_hz > GateSettings::highpass_off_hz; }},
  };
  for (const auto& test : cases)
  {
    const GateSettings& settings = Preset(test.name).settings;
    EXPECT_TRUE(test.holds(settings)) << test.name << ": " << test.what;
    // Compares two conditions, so it fails both when the duck preset does not duck and when
    // another one in the cases does.
    EXPECT_EQ(settings.mode == GateSettings::Mode::duck, std::string(test.name) == "Voice-over duck") << test.name;
  }
  for (const char* drum : {"Kick", "Snare", "Toms"})
  {
    const GateSettings& settings = Preset(drum).settings;
    EXPECT_GT(settings.lookahead_ms, 0) << drum;
    EXPECT_LE(settings.attack_ms, 0.1) << drum;
    EXPECT_TRUE(settings.sidechain_highpass_hz > GateSettings::highpass_off_hz &&
                settings.sidechain_lowpass_hz < GateSettings::lowpass_off_hz)
      << drum << ": both key filters keep the other drums out";
  }
  // No preset bypasses or listens to its key: loading one must be heard as itself.
  for (const GatePreset& preset : GatePresets())
  {
    EXPECT_FALSE(preset.settings.bypass) << preset.name;
    EXPECT_FALSE(preset.settings.sidechain_listen) << preset.name;
    // The settings hold a fraction: 1 is a Mix of 100 %.
    EXPECT_EQ(preset.settings.mix, 1) << preset.name;
  }
}
} // namespace
} // namespace Varo
