#pragma once

#include "fuzz/promise.h"

#include "products/expander/chain/plugin_base.h"

namespace Varo::Fuzzing
{
// Every parameter holds a number inside its range.
void RequireParametersInRange(const PluginBase& plugin);

// The normalised value the knob of parameter `index` shows.
double KnobValue(PluginBase& plugin, int index);

// The same number to the bit, so that -0.0 and 0.0 differ and NaN equals itself.
bool SameBits(double first, double second);
} // namespace Varo::Fuzzing
