/*
 * Keeps factory and user presets in one vector, the factory's first, so that `factory_count` alone
 * divides them. The constructor fills the first part once, and SetUserPresets replaces the rest.
 * Guess and Edited compare settings within a tolerance, without Bypass and Learn, while Changes
 * compares exactly and turns a preset into a list of edits. Spans of values passed in are indexed
 * by parameter ID and need at least `gate_control_count` elements.
 */
#include "products/gate/editor/gate_preset_menu.h"

#include "base/text/ascii_case.h"
#include "products/gate/parameters/gate_presets.h"

#include <algorithm>
#include <cmath>

namespace Varo
{
namespace
{
// Values this close are the same setting: a host's round trip through its
// own storage may move the last bits.
constexpr double same_value = 1e-7;

bool Counts(int id)
{
  return id != gate_learn && id != gate_bypass;
}

bool SameSettings(std::span<const double> a, std::span<const double> b)
{
  for (int id = 0; id < gate_control_count; ++id)
  {
    const auto index = static_cast<std::size_t>(id);
    if (Counts(id) && std::abs(a[index] - b[index]) > same_value)
    {
      return false;
    }
  }
  return true;
}

// "Vocal 3" is "Vocal" with a number; "Vocal" and "3" are not.
std::string_view WithoutNumber(std::string_view name)
{
  const std::size_t space = name.find_last_of(' ');
  // A name that begins with its last space, such as " 3", stays whole, so a name that is not empty
  // never becomes empty here.
  if (space == std::string_view::npos || space == 0 || space + 1 == name.size())
  {
    return name;
  }
  const std::string_view digits = name.substr(space + 1);
  const bool number = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  return number ? name.substr(0, space) : name;
}
} // namespace

GateNormalizedValues NormalizedFrom(const ParameterDisplay& display, std::span<const double> plain)
{
  GateNormalizedValues values{};
  for (int id = 0; id < gate_control_count; ++id)
  {
    values[static_cast<std::size_t>(id)] = display.ToNormalized(id, plain[static_cast<std::size_t>(id)]);
  }
  return values;
}

GateControlValues PlainFrom(const ParameterDisplay& display, std::span<const double> normalized)
{
  GateControlValues values{};
  for (int id = 0; id < gate_control_count; ++id)
  {
    values[static_cast<std::size_t>(id)] = display.ToPlain(id, normalized[static_cast<std::size_t>(id)]);
  }
  return values;
}

GatePresetMenu::GatePresetMenu(const ParameterDisplay& display)
{
  for (const GatePreset& preset : GatePresets())
  {
    entries.push_back({std::string(preset.name), std::string(preset.description),
                       NormalizedFrom(display, GatePresetValues(preset)), true});
  }
  factory_count = entries.size();
}

void GatePresetMenu::SetUserPresets(std::vector<GatePresetEntry> presets)
{
  // Keeps the factory entries and drops the last user presets. Pointers and spans into the entries
  // taken before this call, such as those RowAt gives, must not be used after it.
  entries.resize(factory_count);
  // The factory entries are read while the user's are added: they must not move.
  entries.reserve(factory_count + presets.size());
  const std::span<const GatePresetEntry> factory(entries.data(), factory_count);
  for (GatePresetEntry& preset : presets)
  {
    const bool copy = std::any_of(factory.begin(), factory.end(),
                                  [&](const GatePresetEntry& original) {
                                    // Both must match: a user's preset under a factory name but
                                    // with other settings stays in the menu, and so does a factory
                                    // sound under another name.
                                    return SameIgnoringAsciiCase(original.name, preset.name) &&
                                           SameSettings(original.values, preset.values);
                                  });
    if (!copy)
    {
      preset.factory = false;
      entries.push_back(std::move(preset));
    }
  }
}

GatePresetSelection GatePresetMenu::Guess(std::span<const double> values) const
{
  for (std::size_t index = 0; index < factory_count; ++index)
  {
    if (SameSettings(entries[index].values, values))
    {
      return {entries[index].name, entries[index].values, false, false};
    }
  }
  GatePresetSelection selection{std::string(no_preset), {}, false, false};
  // The values become the reference for Edited, so "Custom" counts as edited only once a control
  // moves from where it stood now.
  std::copy_n(values.begin(), selection.values.size(), selection.values.begin());
  return selection;
}

bool GatePresetMenu::Edited(const GatePresetSelection& selection, std::span<const double> values)
{
  return !SameSettings(selection.values, values);
}

std::vector<GatePresetChange> GatePresetMenu::Changes(const GatePresetEntry& preset, std::span<const double> values)
{
  std::vector<GatePresetChange> changes;
  for (int id = 0; id < gate_control_count; ++id)
  {
    const auto index = static_cast<std::size_t>(id);
    // Compares exactly, not within `same_value`, so that choosing a preset also corrects a
    // difference too small to count as an edit.
    if (id != gate_bypass && id != gate_learn && preset.values[index] != values[index])
    {
      changes.push_back({id, preset.values[index]});
    }
  }
  const auto learn = static_cast<std::size_t>(gate_learn);
  if (preset.values[learn] != values[learn])
  {
    changes.push_back({gate_learn, preset.values[learn]});
  }
  return changes;
}

GatePresetSelection GatePresetMenu::Select(const GatePresetEntry& preset)
{
  return {preset.name, preset.values, true, preset.values[static_cast<std::size_t>(gate_learn)] > 0.5};
}

bool GatePresetMenu::Listed(std::string_view name) const
{
  // Names that differ only in ASCII case count as one: "vocal 2" keeps "Vocal 2" from being
  // offered.
  return std::any_of(entries.begin(), entries.end(),
                     [&](const GatePresetEntry& entry) { return SameIgnoringAsciiCase(entry.name, name); });
}

std::string GatePresetMenu::SaveName(std::string_view current, const std::function<bool(std::string_view)>& taken) const
{
  std::string base(WithoutNumber(current));
  if (base.empty())
  {
    base = no_preset;
  }
  // Counting starts again at 2 whatever number was taken off: from "Vocal 3" it tries "Vocal 2"
  // first, then "Vocal 3" and "Vocal 4". The loop ends only at a name that both the menu and
  // `taken` leave free, so `taken` must say no at some point.
  for (int number = 2;; ++number)
  {
    std::string name = base + " " + std::to_string(number);
    if (!Listed(name) && !taken(name))
    {
      return name;
    }
  }
}
} // namespace Varo
