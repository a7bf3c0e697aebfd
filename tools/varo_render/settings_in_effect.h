#pragma once

#include "hostlib/parameter_list.h"
#include "tools/varo_render/effect_instance.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Varo
{
// A setting as the controller holds it once the state and the values are in.
struct SettingInEffect
{
  Vst::ParamID id;
  std::string title;
  std::string units;
  // The plug-in's text with the unit: "-40.0 dB".
  std::string text;
  double plain;
  double normalized;
  // The option that set it on the user's behalf ("--sidechain"), or empty.
  std::string implied_by;
};

// Every parameter a person sets (no meters, hidden parameters or program
// changes), in the controller's order.
std::vector<SettingInEffect> ReadSettingsInEffect(Vst::IEditController& controller, const ParameterList& parameters);

// Marks the settings an option implied.
void MarkImplied(std::vector<SettingInEffect>& settings, std::span<const ImpliedValue> implied);

// "Attack 10.0 ms, Release 10.0 ms, ..., Sidechain External (for --sidechain)"
std::string SettingsLine(const std::vector<SettingInEffect>& settings);

// The setting of that title (ASCII case ignored) in `unit`, or none.
std::optional<double> PlainSetting(const std::vector<SettingInEffect>& settings, std::string_view title,
                                   std::string_view unit);
} // namespace Varo
