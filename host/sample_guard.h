#pragma once

#include <algorithm>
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

// Whether every sample already passes GuardSample unchanged.
inline bool AllGuarded(const double* samples, int32_t count)
{
  return std::all_of(samples, samples + count,
                     [](double sample) { return sample >= -sample_limit && sample <= sample_limit; });
}
} // namespace Varo
