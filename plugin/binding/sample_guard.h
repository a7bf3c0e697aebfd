#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace Varo
{
// What the host hands in is limited before the filters see it: a NaN or an
// infinity, or a finite sample whose square overflows, would stay in the
// recursive filters' state for good and the expander would never gate again.
// Non-finite samples count as silence; finite ones are held within 200 dB
// above full scale, which no real signal reaches.
inline constexpr double sample_limit = 1e10;

inline double GuardSample(double sample)
{
  if (sample >= -sample_limit && sample <= sample_limit)
  {
    return sample;
  }
  if (!std::isfinite(sample))
  {
    return 0.0;
  }
  return sample > 0 ? sample_limit : -sample_limit;
}

// Without a branch: a magnitude's bits order like the magnitude, NaN and the
// infinities above every finite value, so this has its top bit set exactly
// when the sample lies beyond the limit. Or-ed over a block, it tells whether
// any sample needs guarding.
inline uint64_t GuardLimitExcess(double sample)
{
  constexpr uint64_t limit_bits = std::bit_cast<uint64_t>(sample_limit);
  constexpr uint64_t magnitude_mask = 0x7FFFFFFFFFFFFFFF;
  return limit_bits - (std::bit_cast<uint64_t>(sample) & magnitude_mask);
}

} // namespace Varo
