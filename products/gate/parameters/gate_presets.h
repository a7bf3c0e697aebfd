#pragma once

#include "products/gate/parameters/gate_parameters.h"
#include "products/gate/parameters/gate_settings.h"

#include <span>
#include <string_view>

namespace Varo
{
// One preset of VaroGate's factory bank: the settings for a source, and
// whether Learn starts when it loads, so that a preset whose threshold
// depends on the material's level finds it on the track it is loaded on.
struct GatePreset
{
  std::string_view name;
  // One line for the preset menu and the file's meta information.
  std::string_view description;
  // The threshold is where it starts while Learn listens.
  bool learn;
  GateSettings settings;
};

// The factory bank, in the order a menu shows it: the one home of every
// preset list, program and preset file of the product.
std::span<const GatePreset> GatePresets();
// The preset named `name` (its case ignored), or null.
const GatePreset* FindGatePreset(std::string_view name);

// The plain values of a preset, indexed by ID: its settings, with Learn on
// when it starts Learn.
GateControlValues GatePresetValues(const GatePreset& preset);
} // namespace Varo
