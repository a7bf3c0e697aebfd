#pragma once

#include "products/expander/editor/editor_layout.h"
#include "products/expander/parameters/parameter_table.h"

#include <array>
#include <string>
#include <string_view>

// The editor's geometry and the parameters come from the plug-in; what is
// added here belongs to the drawing alone.
namespace Varo::EditorLayout
{
constexpr int knob_size = 43;

// The pointer sweeps 270 degrees, from the lower left through straight up.
constexpr double knob_start_degrees = -135;
constexpr double knob_sweep_degrees = 270;

struct KnobLabels
{
  std::string caption;
  std::string minimum;
  std::string maximum;
};

// Per knob: the parameter's name, and its range's ends as whole numbers with
// the unit, or words where numbers would say little.
std::array<KnobLabels, expander_parameters.size()> knob_labels();

constexpr std::string_view title = "Expander/NoiseGate";

constexpr double knob_centre_x(int knob)
{
  return knob_lefts[knob] + knob_size / 2.0;
}
constexpr double knob_centre_y()
{
  return knob_top + knob_size / 2.0;
}
} // namespace Varo::EditorLayout
