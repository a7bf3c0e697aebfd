#pragma once

#include <cstddef>

namespace Varo
{
// Block conversions between levels and decibels, compiled for more than one
// instruction set like `exp10_in_place`; the same bits on every processor.

// 10 log10(power) in place, within 1e-11 dB, for positive normal powers.
void power_to_decibels_in_place(double* values, size_t count);

// 10^(decibels / 20) in place: amplitude gains, within 1e-13 relative to
// them, for gains from -6000 to 6000 dB.
void decibels_to_gain_in_place(double* values, size_t count);
} // namespace Varo
