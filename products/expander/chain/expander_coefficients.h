#pragma once

namespace Varo
{
// The expander's plain settings as its filters take them. Every part that
// drives the filters from plain values converts through these alone.

// The power detector's memory: the weight of a 1 ms time constant.
double detector_memory(double sample_rate);

// The smoother's weight for a time constant of `milliseconds`. A time far
// shorter than the sampling period underflows to a weight of 0, which the
// smoother refuses; the smallest normal weight means the same, no smoothing.
double smoothing_weight(double milliseconds, double sample_rate);

// The gain curve's threshold, a power ratio, from decibels.
double threshold_factor(double decibels);

// The gain curve's softness from its decimal logarithm.
double softness_factor(double log_softness);
} // namespace Varo
