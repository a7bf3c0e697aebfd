#pragma once

#include <bit>
#include <cstdint>

namespace Varo
{
// log2(x) for positive normal x, within 1e-12 of the exact value absolutely.
// Plain arithmetic without branches, so that loops calling it vectorise;
// without fused multiply-adds every instruction set gives the same bits.
[[gnu::always_inline]] inline double log2_kernel(double x)
{
  constexpr double log2_e = 1.44269504088896340736;
  constexpr uint64_t mantissa_bits = 52;
  // Splitting at sqrt(1/2) rather than 1 keeps the mantissa z within
  // [sqrt(1/2), sqrt(2)), where the series below converges fastest.
  constexpr uint64_t split = 0x3fe6a09e667f3bcdu;
  constexpr uint64_t one = 0x3ff0000000000000u;
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  // The biased exponent of x / z, which is never negative for normal x.
  const uint64_t biased = (bits + (one - split)) >> mantissa_bits;
  const double z = std::bit_cast<double>(bits - ((biased - 1023) << mantissa_bits));
  // The exponent as a double: its bits placed under 2^52, then 2^52 taken away.
  const double exponent = std::bit_cast<double>(0x4330000000000000u | biased) - (4503599627370496.0 + 1023.0);
  // ln z = 2 atanh(s) with s = (z - 1) / (z + 1), |s| <= 0.1716.
  const double s = (z - 1) / (z + 1);
  const double s2 = s * s;
  double p = 1.0 / 15.0;
  p = p * s2 + 1.0 / 13.0;
  p = p * s2 + 1.0 / 11.0;
  p = p * s2 + 1.0 / 9.0;
  p = p * s2 + 1.0 / 7.0;
  p = p * s2 + 1.0 / 5.0;
  p = p * s2 + 1.0 / 3.0;
  p = p * s2 + 1.0;
  return exponent + (2 * s * p) * log2_e;
}
} // namespace Varo
