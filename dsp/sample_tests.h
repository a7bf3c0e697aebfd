#pragma once

#include "dsp/code_path.h"

#include <bit>
#include <cstdint>

namespace Varo
{
// Short runs are tested inline: a call to another path would cost more than
// its wider vectors save.
template <typename Test, typename... Arguments>
[[gnu::always_inline]] inline bool run_test(Test test, const double* x, int64_t count, Arguments... arguments)
{
  constexpr int64_t short_run = 128;
  return count < short_run ? test(x, count, arguments...) : on_code_path(test, x, count, arguments...);
}

// Tests over runs of samples written as integer reductions, which compilers
// vectorise, on either code path; comparisons and minima of doubles they
// leave one at a time.

// Whether every one of `count` values is below `level`: each difference
// below it is negative, so the sign bits of all of them, ANDed, stay set.
inline bool all_below(const double* x, int64_t count, double level)
{
  const auto test = [](const double* x, int64_t count, double level) __attribute__((always_inline))
  {
    uint64_t signs = ~uint64_t{0};
    for (int64_t i = 0; i < count; ++i)
    {
      signs &= std::bit_cast<uint64_t>(x[i] - level);
    }
    return count == 0 || (signs >> 63) != 0;
  };
  return run_test(test, x, count, level);
}

// Whether none of `count` values is below `level`.
inline bool none_below(const double* x, int64_t count, double level)
{
  const auto test = [](const double* x, int64_t count, double level) __attribute__((always_inline))
  {
    uint64_t signs = 0;
    for (int64_t i = 0; i < count; ++i)
    {
      signs |= std::bit_cast<uint64_t>(x[i] - level);
    }
    return (signs >> 63) == 0;
  };
  return run_test(test, x, count, level);
}

// Whether all of `count` values have the bits of `value`.
inline bool all_equal(const double* x, int64_t count, double value)
{
  const auto test = [](const double* x, int64_t count, uint64_t bits) __attribute__((always_inline))
  {
    uint64_t differences = 0;
    for (int64_t i = 0; i < count; ++i)
    {
      differences |= std::bit_cast<uint64_t>(x[i]) ^ bits;
    }
    return differences == 0;
  };
  return run_test(test, x, count, std::bit_cast<uint64_t>(value));
}

// Whether two runs of `count` samples have the same bits. A run a port
// passes on from another is that one, at once.
inline bool same_samples(const double* a, const double* b, int64_t count)
{
  if (a == b)
  {
    return true;
  }
  const auto test = [](const double* a, int64_t count, const double* b) __attribute__((always_inline))
  {
    uint64_t differences = 0;
    for (int64_t i = 0; i < count; ++i)
    {
      differences |= std::bit_cast<uint64_t>(a[i]) ^ std::bit_cast<uint64_t>(b[i]);
    }
    return differences == 0;
  };
  return run_test(test, a, count, b);
}
} // namespace Varo
