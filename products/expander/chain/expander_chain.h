#pragma once

#include "dsp/apply_gain_filter.h"
#include "dsp/attack_release_filter.h"
#include "dsp/gain_expander_filter.h"
#include "dsp/in_pointer_filter.h"
#include "dsp/out_pointer_filter.h"
#include "dsp/power_filter.h"

#include <cstdint>

namespace Varo
{
// Plain settings of the expander: times in milliseconds, threshold in dB of
// power, slope as the expansion ratio, softness as a decimal logarithm.
struct ExpanderSettings
{
  double sample_rate = 44100;
  double attack = 10;
  double release = 10;
  double threshold = 0;
  double slope = 2;
  double softness = -2;
};

// The expander's six filters on one channel: input, power, gain curve,
// smoother, and the gain applied to the input on its way to the output.
class ExpanderChain
{
public:
  ExpanderChain();

  // Gives every filter the rate, both input and output.
  void set_rate(int32_t rate);
  // Rates and every coefficient from plain settings, for running the chain
  // without a plug-in around it.
  void apply(const ExpanderSettings& settings);
  // Sizes every filter's buffers for blocks of up to `frames` samples, so that
  // processing them allocates nothing.
  void reserve(int64_t frames);
  // Runs `frames` samples of the caller's array through the chain.
  void process(const double* input, double* output, int64_t frames);

  InPointerFilter<double> input_adapter{nullptr, 1, 0, false};
  PowerFilter<double> power_detector{1};
  AttackReleaseFilter<double> smoother{1};
  GainExpanderFilter<double> gain_curve{1};
  ApplyGainFilter<double> gain_applier{1};
  OutPointerFilter<double> output_adapter{nullptr, 1, 0, false};
};
} // namespace Varo
