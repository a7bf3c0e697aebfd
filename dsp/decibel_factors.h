#pragma once

#include "dsp/decibels.h"
#include "dsp/sample_tests.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Varo
{
// The amplitude factors of `size` gains in dB into `factors`; answers whether
// the gains were settled. A settled gain, as an open or closed gate gives
// most of the time, is converted once, into the first factor only.
inline bool decibel_factors(const double* gain, int64_t size, double* factors)
{
  const bool settled = size > 0 && all_equal(gain + 1, size - 1, gain[0]);
  decibels_to_gains(gain, static_cast<size_t>(settled ? std::min<int64_t>(size, 1) : size), factors);
  return settled;
}
} // namespace Varo
