#pragma once

#include <cstddef>

namespace Varo
{
// The two passes of an expander gain-table rebuild over entries 1 onwards,
// written once and compiled for more than one instruction set: the table is
// rebuilt on the audio thread when a host automates the curve.

// knee[k] = (sqrt(level[k]^2 + softness) + level[k]) / -40
void compute_knee_terms(const double* levels, double softness, double* knee, size_t count);

// gain[k] = 10^(knee[k] * expansion)
void compute_gains(const double* knee, double expansion, double* gain, size_t count);
} // namespace Varo
