#pragma once

#include <cstddef>

namespace Varo
{
// Block conversions between levels and decibels, compiled for more than one
// instruction set like `exp10_in_place`: the same bits on every processor.
// `from` and `to` may be the same array.

// 10 log10(power), within 1e-11 dB, for positive normal powers.
void power_to_decibels(const double* from, size_t count, double* to);

// 10^(decibels / 20), the amplitude gain, within 1e-13 relative to it for
// gains from -2000 to 2000 dB, and meaningful up to 6000 dB either way.
void decibels_to_gains(const double* from, size_t count, double* to);
} // namespace Varo
