/*
 * Pure conversions from plain settings to filter coefficients, with no state of their own.
 */
#include "products/expander/chain/expander_coefficients.h"

#include "dsp/time_conversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo
{
double detector_memory(double sample_rate)
{
  return one_pole_weight(1, sample_rate);
}

double smoothing_weight(double milliseconds, double sample_rate)
{
  return std::max(one_pole_weight(milliseconds, sample_rate), std::numeric_limits<double>::min());
}

double threshold_factor(double decibels)
{
  // Divided by 10 and not 20 because the threshold is compared as power: -20 dB gives 0.01.
  return std::pow(10.0, decibels / 10);
}

double softness_factor(double log_softness)
{
  return std::pow(10.0, log_softness);
}
} // namespace Varo
