/*
 * Checks the preset menu's logic without a view: which entries it lists, which preset a set of
 * values belongs to, what choosing a preset edits and what name a save gets. Values travel as
 * arrays of normalized numbers indexed by parameter id. Factory presets are converted into that
 * form through one shared display, so what the tests expect and what the menu holds can be
 * compared directly. Changes are applied to a copy of the starting values, as a host would apply
 * them, and the outcome is compared with the preset.
 */
#include "products/gate/editor/gate_preset_menu.h"

#include "products/gate/editor/gate_parameter_display.h"
#include "products/gate/parameters/gate_presets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Varo::Testing
{
namespace
{
const GateParameterDisplay display;

GateNormalizedValues Defaults()
{
  GateNormalizedValues values{};
  // Relies on the control ids running from 0 without gaps, as the id is also the index into the
  // array.
  for (int id = 0; id < gate_control_count; ++id)
  {
    values[static_cast<std::size_t>(id)] = display.DefaultNormalized(id);
  }
  return values;
}

GateNormalizedValues ValuesOf(const GatePreset& preset)
{
  return NormalizedFrom(display, GatePresetValues(preset));
}

const GatePreset& Factory(std::string_view name)
{
  const GatePreset* preset = FindGatePreset(name);
  // EXPECT and not ASSERT, which needs a function returning void. On a wrong name the first preset
  // is returned after the failure is recorded, so the reference stays valid.
  EXPECT_NE(preset, nullptr) << name;
  return preset != nullptr ? *preset : GatePresets().front();
}

GatePresetEntry UserEntry(std::string name, GateNormalizedValues values)
{
  // The last field marks the entry as not belonging to the factory bank.
  return {std::move(name), "mine", values, false};
}

// What a host's edits leave the values at.
GateNormalizedValues Applied(GateNormalizedValues values, const std::vector<GatePresetChange>& changes)
{
  // Applied in order, so a second change to the same id would silently win; the test on choosing
  // looks for duplicates separately.
  for (const GatePresetChange& change : changes)
  {
    values[static_cast<std::size_t>(change.id)] = change.normalized;
  }
  return values;
}

TEST(GatePresetMenuEntries, ListTheFactoryBankInItsOrderThenTheUsersPresets)
{
  GatePresetMenu menu(display);
  // Asserted first because the loop uses the bank's index on the menu's entries.
  ASSERT_EQ(menu.FactoryCount(), GatePresets().size());
  for (std::size_t index = 0; index < GatePresets().size(); ++index)
  {
    const GatePresetEntry& entry = menu.Entries()[index];
    const GatePreset& preset = GatePresets()[index];
    EXPECT_EQ(entry.name, preset.name);
    EXPECT_EQ(entry.description, preset.description);
    EXPECT_TRUE(entry.factory);
    EXPECT_EQ(entry.values, ValuesOf(preset)) << preset.name;
  }
  EXPECT_TRUE(menu.UserPresets().empty());

  GateNormalizedValues mine = Defaults();
  mine[gate_threshold] = 0.25;
  menu.SetUserPresets({UserEntry("Bright snare", mine), UserEntry("Close mic", Defaults())});
  // The user's presets come after the bank, so the total is the bank's size plus 2.
  ASSERT_EQ(menu.Entries().size(), GatePresets().size() + 2);
  EXPECT_EQ(menu.UserPresets()[0].name, "Bright snare");
  EXPECT_EQ(menu.UserPresets()[0].values, mine);
  EXPECT_EQ(menu.UserPresets()[1].name, "Close mic");
  EXPECT_FALSE(menu.UserPresets()[1].factory);

  // Read again, the list is the folder's as it is now.
  menu.SetUserPresets({UserEntry("Close mic", Defaults())});
  // Setting the list replaces it: one entry is left, not three.
  ASSERT_EQ(menu.UserPresets().size(), 1u);
  EXPECT_EQ(menu.UserPresets()[0].name, "Close mic");
}

TEST(GatePresetMenuEntries, LeaveOutTheFactoryFilesTheUserInstallPutsInTheUserFolder)
{
  GatePresetMenu menu(display);
  GateNormalizedValues other_kick = ValuesOf(Factory("Kick"));
  other_kick[gate_range] = 0.5;
  // The first two are factory copies, the second with its name in lower case, so letter case does
  // not matter. The third shares a factory name but has another Range, and name and values must
  // both match for an entry to be dropped.
  menu.SetUserPresets({UserEntry("Kick", ValuesOf(Factory("Kick"))), UserEntry("snare", ValuesOf(Factory("Snare"))),
                       UserEntry("Kick", other_kick)});
  // A file of the user's own under a factory name is the user's.
  ASSERT_EQ(menu.UserPresets().size(), 1u);
  EXPECT_EQ(menu.UserPresets()[0].values, other_kick);
}

TEST(GatePresetMenuCurrent, IsTheFactoryPresetTheValuesAreElseTheValuesThemselves)
{
  const GatePresetMenu menu(display);
  for (const GatePreset& preset : GatePresets())
  {
    GateNormalizedValues values = ValuesOf(preset);
    // Learn has run and gone off again: still the same preset.
    values[gate_learn] = 0;
    const GatePresetSelection guess = menu.Guess(values);
    EXPECT_EQ(guess.name, preset.name);
    // The preset was worked out from the values, not picked by the user, and the selection keeps
    // that difference.
    EXPECT_FALSE(guess.chosen);
    EXPECT_FALSE(GatePresetMenu::Edited(guess, values)) << preset.name;
  }
  GateNormalizedValues odd = Defaults();
  odd[gate_mix] = 0.5;
  const GatePresetSelection guess = menu.Guess(odd);
  // With no match the selection takes the values themselves as its reference, so they do not count
  // as edited until something moves.
  EXPECT_EQ(guess.name, GatePresetMenu::no_preset);
  EXPECT_EQ(guess.values, odd);
  EXPECT_FALSE(GatePresetMenu::Edited(guess, odd));
}

TEST(GatePresetMenuCurrent, IsEditedWhileASettingDiffersFromThePresetsButNotForBypassOrLearn)
{
  const GatePresetEntry vocal{"Vocal", "", ValuesOf(Factory("Vocal")), true};
  const GatePresetSelection selection = GatePresetMenu::Select(vocal);
  EXPECT_EQ(selection.name, "Vocal");
  EXPECT_TRUE(selection.chosen);
  EXPECT_TRUE(selection.learning);

  GateNormalizedValues values = vocal.values;
  EXPECT_FALSE(GatePresetMenu::Edited(selection, values));
  values[gate_bypass] = 1;
  values[gate_learn] = 0;
  EXPECT_FALSE(GatePresetMenu::Edited(selection, values));
  for (int id : {gate_threshold, gate_release, gate_mode, gate_output})
  {
    GateNormalizedValues moved = values;
    // Jumps to the far side of the range: 0.6 becomes 0.1 and 0.5 becomes 0.9. The move is at
    // least 0.4 wherever the preset put the value, so it cannot pass for rounding.
    moved[static_cast<std::size_t>(id)] = moved[static_cast<std::size_t>(id)] > 0.5 ? 0.1 : 0.9;
    EXPECT_TRUE(GatePresetMenu::Edited(selection, moved)) << display.Name(id);
  }
  // Back where the preset put it: no longer edited.
  values[gate_threshold] += 0.01;
  // Adding and subtracting 0.01 need not give back the identical double, so the comparison has to
  // tolerate a rounding error.
  values[gate_threshold] -= 0.01;
  EXPECT_FALSE(GatePresetMenu::Edited(selection, values));
}

TEST(GatePresetMenuChoice, EditsEachParameterThatDiffersOnceWithLearnLastAndLeavesBypass)
{
  const GatePresetMenu menu(display);
  // Two starting points, so that parameters have to move from different values. The second has
  // bypass on, which shows that choosing a preset keeps the host's bypass and does not merely find
  // it off.
  std::vector<GateNormalizedValues> starts{Defaults(), ValuesOf(Factory("Voice-over duck"))};
  starts.back()[gate_bypass] = 1;
  for (const GateNormalizedValues& start : starts)
  {
    for (const GatePresetEntry& preset : menu.Entries())
    {
      SCOPED_TRACE(preset.name);
      const std::vector<GatePresetChange> changes = GatePresetMenu::Changes(preset, start);
      GateNormalizedValues expected = preset.values;
      expected[gate_bypass] = start[gate_bypass];
      // Compared exactly: a change has to carry the preset's own number, and a parameter left out
      // must already hold it.
      EXPECT_EQ(Applied(start, changes), expected);
      std::set<int> ids;
      for (std::size_t index = 0; index < changes.size(); ++index)
      {
        const int id = changes[index].id;
        // insert reports false in second when the id was already there.
        EXPECT_TRUE(ids.insert(id).second) << "twice: " << display.Name(id);
        // A change to the value already held would be an edit in the host that does nothing.
        EXPECT_NE(changes[index].normalized, start[static_cast<std::size_t>(id)]) << display.Name(id);
        EXPECT_NE(id, gate_bypass);
        if (id == gate_learn)
        {
          EXPECT_EQ(index + 1, changes.size()) << "Learn comes last";
        }
      }
      // A preset that starts Learn switches it on.
      EXPECT_EQ(ids.count(gate_learn) == 1, preset.values[gate_learn] > 0.5);
      // Choosing the same preset again finds nothing left to edit.
      EXPECT_TRUE(GatePresetMenu::Changes(preset, Applied(start, changes)).empty());
    }
  }
}

TEST(GatePresetMenuSave, NamesTheValuesAfterTheCurrentPresetWithTheFirstFreeNumber)
{
  GatePresetMenu menu(display);
  // Names are taken in two ways: by presets in the list, and by files that the callback below
  // reports. Snare is blocked by the first, Kick and Bass DI by the second.
  menu.SetUserPresets({UserEntry("Snare 2", Defaults()), UserEntry("snare 3", Defaults())});
  const std::set<std::string> files{"Kick 2", "Kick 3", "Bass DI 2"};
  const auto taken = [&](std::string_view name) { return files.count(std::string(name)) > 0; };
  // A trailing number is cut off and counting restarts at 2. "Bass DI 7" becomes "Bass DI", 2 is
  // taken, so 3 is used; "Snare 3" passes over 2 and, ignoring case, 3, and gets 4. "Room mics 10"
  // gets 2, as that is free. "12b" is no number and stays, and a bare "2" is kept as the name
  // itself. An empty name falls back to "Custom".
  const struct
  {
    const char* current;
    const char* saved;
  } cases[] = {
    {"Vocal", "Vocal 2"},       {"Snare 3", "Snare 4"},          {"Kick", "Kick 4"}, {"Snare", "Snare 4"},
    {"Bass DI 7", "Bass DI 3"}, {"Custom", "Custom 2"},          {"", "Custom 2"},   {"2", "2 2"},
    {"Take 12b", "Take 12b 2"}, {"Room mics 10", "Room mics 2"},
  };
  for (const auto& [current, saved] : cases)
  {
    EXPECT_EQ(menu.SaveName(current, taken), saved) << '"' << current << '"';
  }
  // Never a factory preset's name.
  for (const GatePreset& preset : GatePresets())
  {
    EXPECT_EQ(FindGatePreset(menu.SaveName(preset.name, taken)), nullptr);
  }
}
} // namespace
} // namespace Varo::Testing
