#pragma once

#include <array>

namespace Varo
{
// One row of the expander's parameter table: what the plug-in defines its
// parameter from (the display precision follows from the step), and what the
// artwork labels its knob with.
struct ParameterDefinition
{
  const char* name;
  const char* label;
  double default_value;
  double minimum;
  double maximum;
  double step;
  double shape;
};

// In parameter index order: Attack and Release in milliseconds, Threshold in
// decibels of power, Slope as the expansion ratio, Softness as the decimal
// logarithm of the knee's softness.
inline constexpr std::array<ParameterDefinition, 5> expander_parameters = {{
  {"Attack", "ms", 10.0, 1.0, 100.0, 0.1, 2.0},
  {"Release", "ms", 10.0, 1.0, 100.0, 0.1, 2.0},
  {"Threshold", "dB", 0.0, -60.0, 0.0, 0.1, 2.0},
  {"Slope", "-", 2.0, 1.0, 100.0, 1.0, 2.0},
  {"Softness", "-", -2.0, -4.0, 0.0, 0.1, 2.0},
}};
} // namespace Varo
