#pragma once

#include "gate/gate_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Varo
{
// The gate's parameters by their stable IDs: hosts store automation by them.
enum GateParameterId : std::uint32_t
{
  gate_threshold = 0,
  gate_hysteresis = 1,
  gate_ratio = 2,
  gate_knee = 3,
  gate_range = 4,
  gate_attack = 5,
  gate_hold = 6,
  gate_release = 7,
  gate_lookahead = 8,
  gate_detector = 9,
  gate_reactivity = 10,
  gate_sidechain = 11,
  gate_sidechain_highpass = 12,
  gate_sidechain_lowpass = 13,
  gate_sidechain_listen = 14,
  gate_stereo_link = 15,
  gate_mix = 16,
  gate_output = 17,
  gate_learn = 18,
  gate_bypass = 19,
  gate_mode = 20,
  gate_sidechain_slope = 21,
  gate_gain_reduction_meter = 100,
  gate_input_meter = 101,
  gate_output_meter = 102,
  gate_state_meter = 103,
  gate_sidechain_meter = 104,
  gate_learn_meter = 105
};

// How a knob's travel maps onto the plain value.
enum class KnobLaw
{
  linear,
  logarithmic,
  // Plain value grows with the square of the travel: fine control near zero.
  square,
  // Whole steps: entry k of n entries sits at k / (n - 1).
  list
};

// How a value is written out.
enum class ValueText
{
  // One decimal: "-40.0 dB".
  decibels,
  // Three significant digits: "0.500 ms", "150 ms".
  milliseconds,
  // Whole: "100 Hz".
  hertz,
  // "4.0:1".
  ratio,
  // Whole: "100 %".
  percent,
  // The entry's name.
  entry
};

struct GateParameter
{
  std::uint32_t id;
  std::string_view name;
  // Empty for lists and toggles.
  std::string_view unit;
  double minimum;
  double maximum;
  double default_value;
  KnobLaw law;
  ValueText text;
  std::span<const std::string_view> entries = {};
  bool automatable = true;
  bool read_only = false;
  bool bypass = false;
  // What the lowest or highest value reads as instead of its number ("-inf",
  // "Off"), or empty.
  std::string_view at_minimum = {};
  std::string_view at_maximum = {};

  bool is_list() const { return law == KnobLaw::list; }
  // Steps between the ends for lists, 0 for continuous values.
  int step_count() const { return is_list() ? static_cast<int>(entries.size()) - 1 : 0; }

  // Normalised values outside [0, 1] count as the nearest end, NaN as 0.
  double plain(double normalized) const;
  // Plain values are clamped to the range first; list values go to the
  // nearest entry.
  double normalized(double plain) const;
  double clamp(double plain) const;

  // The value with its unit, at the precision it is shown with.
  std::string format(double plain) const;
  // What `format` writes, with or without the unit (and a few spellings
  // around it: case, spaces, a decimal comma, a leading "+"). The plain value,
  // clamped to the range, or none for a text that is not one.
  std::optional<double> parse(std::string_view text) const;
};

// Every parameter, controls (IDs 0 to 21, in ID order) then meters.
std::span<const GateParameter> GateParameters();
// The parameter of `id`, or null.
const GateParameter* FindGateParameter(std::uint32_t id);

inline constexpr int gate_control_count = 22;
// The meters follow each other from gate_gain_reduction_meter on.
inline constexpr int gate_meter_count = 6;
// Where a meter sits among the meters, or none for an ID that names no meter.
std::optional<std::size_t> GateMeterIndex(std::uint32_t id);
constexpr std::uint32_t GateMeterId(std::size_t index)
{
  return gate_gain_reduction_meter + static_cast<std::uint32_t>(index);
}
// Plain values of the controls, indexed by ID.
using GateControlValues = std::array<double, gate_control_count>;

GateControlValues DefaultControlValues();
// What the chain takes for these plain values (each assumed within its range).
GateSettings SettingsFrom(const GateControlValues& values);
} // namespace Varo
