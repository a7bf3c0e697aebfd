#pragma once

#include "editor/resource_lookup.h"
#include "plugin_base.h"

#include "dsp/apply_gain_filter.h"
#include "dsp/attack_release_filter.h"
#include "dsp/gain_expander_filter.h"
#include "dsp/in_pointer_filter.h"
#include "dsp/out_pointer_filter.h"
#include "dsp/power_filter.h"

namespace Varo
{
// The expander: the power of the input drives a static gain curve, whose gain
// is smoothed with separate attack and release times and multiplied onto the
// input.
class VaroExpander : public PluginBase
{
public:
  enum ParameterIndex
  {
    attack,
    release,
    threshold,
    slope,
    softness,
    parameter_count
  };

  // The editor's images come from `resources`.
  explicit VaroExpander(const ResourceLookup& resources);
  ~VaroExpander() override;

  void ApplySampleRate() override;
  void ApplyParam(int index) override;
  void ProcessAudio(double** inputs, double** outputs, int32_t frames) override;

private:
  double Weight(double milliseconds) const;

  InPointerFilter<double> input_adapter{nullptr, 1, 0, false};
  PowerFilter<double> power_detector{1};
  AttackReleaseFilter<double> smoother{1};
  GainExpanderFilter<double> gain_curve{1};
  ApplyGainFilter<double> gain_applier{1};
  OutPointerFilter<double> output_adapter{nullptr, 1, 0, false};
};
} // namespace Varo
