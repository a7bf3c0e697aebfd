#pragma once

#include "base/parameters/product_parameter.h"
#include "products/gate/parameters/gate_settings.h"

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
  gate_learn_meter = 105,
  // Selects a factory preset; outside the table, since the shared binding
  // makes it from the bank.
  gate_program = 200
};

// A row of the gate's table.
using GateParameter = ProductParameter;

inline constexpr int gate_control_count = 22;
// The meters follow each other from gate_gain_reduction_meter on.
inline constexpr int gate_meter_count = 6;

// Every parameter: the controls (IDs 0 to 21) at their IDs, then the meters.
const ParameterTable& GateParameterTable();
std::span<const GateParameter> GateParameters();
// The parameter of `id`, or null.
const GateParameter* FindGateParameter(std::uint32_t id);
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
GateSettings SettingsFrom(std::span<const double> values);
// The plain values of these settings: SettingsFrom's other way, with Learn off.
GateControlValues ValuesFrom(const GateSettings& settings);
} // namespace Varo
