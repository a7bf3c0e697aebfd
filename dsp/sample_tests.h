#pragma once

#include "dsp/code_path.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Varo
{
// Tests over runs of samples written as integer reductions, which compilers
// vectorise, on either code path; comparisons and minima of doubles they
// leave one at a time. Each runs a stretch at a time and stops at the first
// stretch that answers, as a varying run answers at once.

// `fold` of each sample into an integer over stretches of `count` samples
// from `start`, until `done` says a stretch's integer answers the question.
// Short runs are tested inline: a call to another path would cost more than
// its wider vectors save.
template <typename Fold, typename Done>
[[gnu::always_inline]] inline uint64_t fold_runs(int64_t count, uint64_t start, Fold fold, Done done)
{
  const auto test = [](int64_t count, uint64_t start, Fold fold, Done done) __attribute__((always_inline))
  {
    constexpr int64_t stretch = 64;
    uint64_t folded = start;
    for (int64_t begin = 0; begin < count; begin += stretch)
    {
      const int64_t end = std::min(count, begin + stretch);
      for (int64_t i = begin; i < end; ++i)
      {
        folded = fold(folded, i);
      }
      if (done(folded))
      {
        break;
      }
    }
    return folded;
  };
  constexpr int64_t short_run = 128;
  return count < short_run ? test(count, start, fold, done) : on_code_path(test, count, start, fold, done);
}

// Whether every one of `count` values is below `level`: each difference
// below it is negative, so the sign bits of all of them, ANDed, stay set.
inline bool all_below(const double* x, int64_t count, double level)
{
  const auto fold = [=](uint64_t signs, int64_t i) __attribute__((always_inline))
  {
    return signs & std::bit_cast<uint64_t>(x[i] - level);
  };
  const auto one_above = [](uint64_t signs) __attribute__((always_inline))
  {
    return (signs >> 63) == 0;
  };
  return count == 0 || (fold_runs(count, ~uint64_t{0}, fold, one_above) >> 63) != 0;
}

// Whether none of `count` values is below `level`.
inline bool none_below(const double* x, int64_t count, double level)
{
  const auto fold = [=](uint64_t signs, int64_t i) __attribute__((always_inline))
  {
    return signs | std::bit_cast<uint64_t>(x[i] - level);
  };
  const auto one_below = [](uint64_t signs) __attribute__((always_inline))
  {
    return (signs >> 63) != 0;
  };
  return (fold_runs(count, 0, fold, one_below) >> 63) == 0;
}

// A difference found: a run differs.
inline constexpr auto differs = [](uint64_t differences) __attribute__((always_inline))
{
  return differences != 0;
};

// Whether all of `count` values have the bits of `value`.
inline bool all_equal(const double* x, int64_t count, double value)
{
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const auto fold = [=](uint64_t differences, int64_t i) __attribute__((always_inline))
  {
    return differences | (std::bit_cast<uint64_t>(x[i]) ^ bits);
  };
  return fold_runs(count, 0, fold, differs) == 0;
}

// Whether two runs of `count` samples have the same bits. A run a port
// passes on from another is that one, at once.
inline bool same_samples(const double* a, const double* b, int64_t count)
{
  if (a == b)
  {
    return true;
  }
  const auto fold = [=](uint64_t differences, int64_t i) __attribute__((always_inline))
  {
    return differences | (std::bit_cast<uint64_t>(a[i]) ^ std::bit_cast<uint64_t>(b[i]));
  };
  return fold_runs(count, 0, fold, differs) == 0;
}
} // namespace Varo
