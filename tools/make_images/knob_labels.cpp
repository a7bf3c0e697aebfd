#include "tools/make_images/artwork_layout.h"

#include <cmath>
#include <string_view>

namespace Varo::EditorLayout
{
namespace
{
std::string range_mark(double value, std::string_view unit)
{
  std::string mark = std::to_string(std::lround(value));
  // "-" marks a parameter without a unit.
  if (unit != "-")
  {
    mark += unit;
  }
  return mark;
}
} // namespace

std::array<KnobLabels, expander_parameters.size()> knob_labels()
{
  std::array<KnobLabels, expander_parameters.size()> labels;
  for (size_t knob = 0; knob < labels.size(); ++knob)
  {
    const ParameterDefinition& parameter = expander_parameters[knob];
    labels[knob] = {parameter.name, range_mark(parameter.minimum, parameter.label),
                    range_mark(parameter.maximum, parameter.label)};
  }
  // A decimal logarithm of the knee's width means little on a panel.
  labels[4].minimum = "hard";
  labels[4].maximum = "soft";
  return labels;
}
} // namespace Varo::EditorLayout
