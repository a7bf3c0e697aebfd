#pragma once

#include "products/gate/editor/parameter_display.h"

#include "products/gate/parameters/gate_parameters.h"

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// Normalised values of the controls, indexed by ID.
using GateNormalizedValues = std::array<double, gate_control_count>;

// A preset the menu offers: the factory bank's, or a file of the user's.
struct GatePresetEntry
{
  std::string name;
  std::string description;
  // What choosing it sets, Learn included.
  GateNormalizedValues values{};
  bool factory = false;
};

// What the menu shows as the current preset: its name and the values it set,
// against which the controls tell whether it has been edited. The plug-in
// keeps it, so that a view opened again shows the same.
struct GatePresetSelection
{
  std::string name;
  GateNormalizedValues values{};
  // Chosen in the menu or saved, rather than guessed from the values.
  bool chosen = false;
  // A preset that starts Learn takes the threshold Learn finds as its own.
  bool learning = false;
};

// One parameter's edit when a preset is chosen.
struct GatePresetChange
{
  int id;
  double normalized;
};

// The preset menu's entries: the factory bank in its order, then the user's
// presets, which the view reads from the user folder each time the menu
// opens. Also the rules of the current preset: whether it is edited, which
// edits choosing another makes, and the name a save takes.
class GatePresetMenu
{
public:
  // The name shown while no preset has been chosen and the values match none.
  static constexpr std::string_view no_preset = "Custom";

  explicit GatePresetMenu(const ParameterDisplay& display);

  std::span<const GatePresetEntry> Entries() const { return entries; }
  std::size_t FactoryCount() const { return factory_count; }
  std::span<const GatePresetEntry> UserPresets() const
  {
    return std::span<const GatePresetEntry>(entries).subspan(factory_count);
  }
  // Takes the user's presets in place of the last ones, leaving out copies
  // of factory presets (the user install puts the bank's files into the
  // user folder too).
  void SetUserPresets(std::vector<GatePresetEntry> presets);

  // The factory preset the values are, or else the values themselves under
  // `no_preset`: what the menu shows before anything is chosen (a session the
  // host restored, say).
  GatePresetSelection Guess(std::span<const double> values) const;

  // Whether a value has moved away from the preset. Bypass and Learn are
  // left out: neither is part of the sound a preset sets.
  static bool Edited(const GatePresetSelection& selection, std::span<const double> values);
  // The edits that give the preset's values, each parameter that differs
  // once, Learn last so that it listens with the new settings; Bypass stays
  // as it is.
  static std::vector<GatePresetChange> Changes(const GatePresetEntry& preset, std::span<const double> values);
  // The selection once `preset` is chosen.
  static GatePresetSelection Select(const GatePresetEntry& preset);

  // The name a save gives the current values: the current preset's name
  // (without a number it ends in) followed by the first number from 2 on
  // that no preset and no file has; `taken` says whether a file holds a name.
  std::string SaveName(std::string_view current, const std::function<bool(std::string_view)>& taken) const;

private:
  bool Listed(std::string_view name) const;

  std::vector<GatePresetEntry> entries;
  std::size_t factory_count = 0;
};

// Normalised values of plain ones, and back, through the parameter table.
GateNormalizedValues NormalizedFrom(const ParameterDisplay& display, std::span<const double> plain);
GateControlValues PlainFrom(const ParameterDisplay& display, std::span<const double> normalized);
} // namespace Varo
