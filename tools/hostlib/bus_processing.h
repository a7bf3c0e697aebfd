#pragma once

#include "host/vst3/audio_processor.h"
#include "tools/hostlib/mono_processing.h"
#include "tools/hostlib/plugin_instance.h"

#include <span>

namespace Varo
{
// The buses a host sets up: a main input and output of one or two channels,
// and optionally an auxiliary input (a sidechain) after the main input.
struct BusLayout
{
  int main_channels = 2;
  // 0: no auxiliary bus in the arrangements or in the blocks.
  int aux_channels = 0;
  bool aux_active = false;
};

// A plug-in running with main and auxiliary buses, block by block. Set up as
// MonoProcessing is, with the layout's arrangements (mono or stereo), and the
// auxiliary bus activated when the layout says so.
class BusProcessing
{
public:
  // Throws HostError when the plug-in refuses a step.
  BusProcessing(PluginInstance& instance, const ProcessingSetup& setup, const BusLayout& layout);
  ~BusProcessing();

  BusProcessing(const BusProcessing&) = delete;
  BusProcessing& operator=(const BusProcessing&) = delete;

  // One block of `frames` samples: one array per main input and output
  // channel (they may be the same arrays), and one per auxiliary channel or
  // none, which sends the auxiliary bus without channels. Throws HostError for
  // a mismatch with the set-up; allocates nothing. Answers what the plug-in's
  // process answers.
  template <typename Sample>
  Vst::tresult Process(std::span<const Sample* const> main, std::span<Sample* const> output,
                       std::span<const Sample* const> aux, Vst::int32 frames,
                       Vst::IParameterChanges* input_changes = nullptr,
                       Vst::IParameterChanges* output_changes = nullptr);

  const ProcessingSetup& setup() const { return processing_setup; }
  const BusLayout& layout() const { return bus_layout; }

private:
  PluginInstance& instance;
  ProcessingSetup processing_setup;
  BusLayout bus_layout;
};
} // namespace Varo
