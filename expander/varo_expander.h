#pragma once

#include "editor/resource_lookup.h"
#include "plugin_base.h"

#include "dsp/expander_chain.h"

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
  void ApplyBlockSize(int32_t frames) override;
  void ApplyParam(int index) override;
  void ProcessAudio(double** inputs, double** outputs, int32_t frames) override;

private:
  double Weight(double milliseconds) const;

  ExpanderChain chain;
};
} // namespace Varo
