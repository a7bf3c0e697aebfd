#pragma once

#include <bit>
#include <cstdint>

namespace Varo
{
// Tests over runs of samples written as integer reductions, which compilers
// vectorise; comparisons and minima of doubles they leave one at a time.

// Whether every one of `count` values is below `level`: each difference
// below it is negative, so the sign bits of all of them, ANDed, stay set.
inline bool all_below(const double* x, int64_t count, double level)
{
  uint64_t signs = ~uint64_t{0};
  for (int64_t i = 0; i < count; ++i)
  {
    signs &= std::bit_cast<uint64_t>(x[i] - level);
  }
  return count == 0 || (signs >> 63) != 0;
}

// Whether none of `count` values is below `level`.
inline bool none_below(const double* x, int64_t count, double level)
{
  uint64_t signs = 0;
  for (int64_t i = 0; i < count; ++i)
  {
    signs |= std::bit_cast<uint64_t>(x[i] - level);
  }
  return (signs >> 63) == 0;
}

// Whether all of `count` values have the bits of `value`.
inline bool all_equal(const double* x, int64_t count, double value)
{
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  uint64_t differences = 0;
  for (int64_t i = 0; i < count; ++i)
  {
    differences |= std::bit_cast<uint64_t>(x[i]) ^ bits;
  }
  return differences == 0;
}

// Whether two runs of `count` samples have the same bits. A run a port
// passes on from another is that one, at once.
inline bool same_samples(const double* a, const double* b, int64_t count)
{
  if (a == b)
  {
    return true;
  }
  uint64_t differences = 0;
  for (int64_t i = 0; i < count; ++i)
  {
    differences |= std::bit_cast<uint64_t>(a[i]) ^ std::bit_cast<uint64_t>(b[i]);
  }
  return differences == 0;
}
} // namespace Varo
