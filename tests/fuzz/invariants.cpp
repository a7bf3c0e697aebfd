/*
 * Checks on the plug-in's parameters and knobs, made through Require, so a failed one ends the
 * program.
 */
#include "fuzz/invariants.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Varo::Fuzzing
{
void RequireParametersInRange(const PluginBase& plugin)
{
  for (int index = 0; index < plugin.ParameterCount(); ++index)
  {
    const Parameter& parameter = *plugin.GetParam(index);
    const double value = parameter.Value();
    // Written as what must hold, so NaN, which fails both comparisons, is caught.
    Require(value >= parameter.Minimum() && value <= parameter.Maximum(), "every parameter stays inside its range");
  }
}

// Searches the controls by parameter index, as their positions may differ; the first match counts.
double KnobValue(PluginBase& plugin, int index)
{
  Editor* editor = plugin.GetEditor();
  Require(editor != nullptr, "the plug-in has its editor");
  for (int position = 0; position < editor->ControlCount(); ++position)
  {
    if (editor->ControlAt(position).ParameterIndex() == index)
    {
      return editor->ControlAt(position).Value();
    }
  }
  Require(false, "every parameter has a knob");
  // Never reached, since Require(false) aborts.
  return 0;
}

bool SameBits(double first, double second)
{
  return std::bit_cast<std::uint64_t>(first) == std::bit_cast<std::uint64_t>(second);
}
} // namespace Varo::Fuzzing
