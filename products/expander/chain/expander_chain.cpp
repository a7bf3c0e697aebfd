/*
 * Connects six filters into a graph for one channel and runs it by asking only the last filter for
 * a block. The input goes two ways: through the power detector, gain curve and smoother to the
 * first port of the gain applier, and straight to its second port, where the smoothed gain meets
 * the signal.
 */
#include "products/expander/chain/expander_chain.h"

#include "products/expander/chain/expander_coefficients.h"

namespace Varo
{
ExpanderChain::ExpanderChain()
{
  // Every rate is still 0 here, so the equal-rate test of each link passes.
  power_detector.connect_input(0, input_adapter, 0);
  gain_curve.connect_input(0, power_detector, 0);
  smoother.connect_input(0, gain_curve, 0);
  gain_applier.connect_input(0, smoother, 0);
  gain_applier.connect_input(1, input_adapter, 0);
  output_adapter.connect_input(0, gain_applier, 0);
}

void ExpanderChain::set_rate(int32_t rate)
{
  for (BaseFilter* filter : std::initializer_list<BaseFilter*>{&input_adapter, &power_detector, &smoother, &gain_curve,
                                                               &gain_applier, &output_adapter})
  {
    filter->set_input_rate(rate);
    filter->set_output_rate(rate);
  }
}

void ExpanderChain::apply(const ExpanderSettings& settings)
{
  // The filters take the rate cut to a whole number, while the coefficients use it in full:
  // 44100.5 gives filters at 44100.
  const double fs = settings.sample_rate;
  set_rate(static_cast<int32_t>(fs));
  power_detector.set_memory(detector_memory(fs));
  smoother.set_attack(smoothing_weight(settings.attack, fs));
  smoother.set_release(smoothing_weight(settings.release, fs));
  gain_curve.set_threshold(threshold_factor(settings.threshold));
  gain_curve.set_slope(settings.slope);
  gain_curve.set_softness(softness_factor(settings.softness));
}

void ExpanderChain::reserve(int64_t frames)
{
  output_adapter.reserve(frames);
}

void ExpanderChain::process(const double* input, double* output, int64_t frames)
{
  // Attached anew for each block, because the caller's arrays may differ from call to call.
  input_adapter.attach(input, frames);
  output_adapter.attach(output, frames);
  output_adapter.process_block(frames);
}
} // namespace Varo
