#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Varo
{
// Times in milliseconds as the filters work with them at a sampling rate in
// hertz. Every filter, chain and test that turns a time into a weight or a
// sample count does it here.

// The times the filters take, from 0 to about 11 days, whose sample counts
// fit 64 bits at any rate: another is brought to the nearer end, and NaN
// leaves `kept`.
inline double usable_time(double milliseconds, double kept)
{
  return std::isnan(milliseconds) ? kept : std::clamp(milliseconds, 0.0, 1e9);
}

// The weight of the previous output in a one-pole filter whose time constant
// is `milliseconds`: exp(-1 / (time * rate)). After one time constant a step
// has covered 1 - 1/e (63 %) of its way. A time of 0 gives 0, no smoothing.
inline double one_pole_weight(double milliseconds, double sample_rate)
{
  return std::exp(-1 / ((milliseconds * 0.001) * sample_rate));
}

// The same kept below 1 however long the time, so that a recursion always
// moves towards its input.
inline double moving_weight(double milliseconds, double sample_rate)
{
  return std::min(one_pole_weight(milliseconds, sample_rate), 1 - std::numeric_limits<double>::epsilon());
}

// The sampling rates the filters work at, from 1 Hz to 10 MHz: another is
// brought to the nearer end, and NaN leaves `kept`.
inline double usable_sample_rate(double hertz, double kept)
{
  return std::isnan(hertz) ? kept : std::clamp(hertz, 1.0, 1e7);
}

// The whole number of samples nearest to `milliseconds`, for finite times
// whose count fits 64 bits.
inline int64_t samples_in(double milliseconds, double sample_rate)
{
  return static_cast<int64_t>(std::llround(milliseconds * sample_rate / 1000));
}
} // namespace Varo
