#pragma once

#include "products/expander/chain/plugin_base.h"
#include "ui/core/resource_lookup.h"

#include "dsp/gain_table.h"
#include "products/expander/chain/expander_chain.h"

#include <mutex>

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

  // The editor's images come from `resources`, which outlives the plug-in.
  explicit VaroExpander(const ResourceLookup& resources);
  ~VaroExpander() override;

  void ApplySampleRate() override;
  void ApplyBlockSize(int32_t frames) override;
  void ApplyParam(int index) override;
  // A Slope or Softness edit builds its gain table here, into the spare one.
  void PrepareParam(int index, double plain) override;
  void ProcessAudio(const double* const* inputs, double** outputs, int32_t frames) override;

protected:
  std::unique_ptr<Editor> BuildEditor() override;

private:
  const ResourceLookup& editor_resources;
  ExpanderChain chain;
  // A gain table built outside the plug-in mutex, and the lock that keeps it
  // whole meanwhile; under the plug-in mutex it is only swapped, and only when
  // no one is building it.
  GainTable<double> spare_table;
  std::mutex spare_mutex;
};
} // namespace Varo
