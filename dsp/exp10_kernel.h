#pragma once

#include <bit>
#include <cstdint>

namespace Varo
{
// 10^e for |e| <= 300, within 1e-13 of the exact value relative to it. Plain
// arithmetic without branches, so that loops calling it vectorise; without
// fused multiply-adds every instruction set gives the same bits.
[[gnu::always_inline]] inline double exp10_kernel(double exponent)
{
  constexpr double log2_10 = 3.32192809488736234787;
  constexpr double ln2 = 0.693147180559945309417;
  constexpr double round_shift = 6755399441055744.0; // adding 1.5 * 2^52 rounds to an integer
  const double x = exponent * log2_10;
  // x = n + f with n an integer and |f| <= 1/2, so 2^x = 2^n * e^(f ln 2).
  const double shifted = x + round_shift;
  const double n = shifted - round_shift;
  // x - n is exact: the two are less than one apart.
  const double g = (x - n) * ln2;
  // e^g for |g| <= 0.347 by its Taylor series to the 13th power.
  double p = 1.0 / 6227020800.0;
  p = p * g + 1.0 / 479001600.0;
  p = p * g + 1.0 / 39916800.0;
  p = p * g + 1.0 / 3628800.0;
  p = p * g + 1.0 / 362880.0;
  p = p * g + 1.0 / 40320.0;
  p = p * g + 1.0 / 5040.0;
  p = p * g + 1.0 / 720.0;
  p = p * g + 1.0 / 120.0;
  p = p * g + 1.0 / 24.0;
  p = p * g + 1.0 / 6.0;
  p = p * g + 0.5;
  p = p * g + 1.0;
  p = p * g + 1.0;
  // The low bits of `shifted` hold 2^51 + n; moved into the exponent field
  // with the bias added, they make 2^n, and the shift drops the rest.
  return p * std::bit_cast<double>((std::bit_cast<uint64_t>(shifted) + 1023) << 52);
}
} // namespace Varo
