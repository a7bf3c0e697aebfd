#pragma once

#include "expander/plugin_base.h"

namespace Varo::Fuzzing
{
// Stops the program with the promise that was broken, so that the fuzzer
// keeps the input that broke it.
void Require(bool kept, const char* promise);

// Every parameter holds a number inside its range.
void RequireParametersInRange(const PluginBase& plugin);

// The normalised value the knob of parameter `index` shows.
double KnobValue(PluginBase& plugin, int index);

// The same number to the bit, so that -0.0 and 0.0 differ and NaN equals itself.
bool SameBits(double first, double second);
} // namespace Varo::Fuzzing
