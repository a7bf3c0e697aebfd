#pragma once

#include "host/vst3/audio_processor.h"
#include "tools/hostlib/plugin_instance.h"

#include <span>

namespace Varo
{
struct ProcessingSetup
{
  Vst::SampleRate sample_rate = 44100.0;
  Vst::int32 max_samples_per_block = 512;
  // Vst::kSample32 or Vst::kSample64.
  Vst::int32 sample_size = Vst::kSample32;
  Vst::int32 process_mode = Vst::kRealtime;
};

// A plug-in running with one mono input and one mono output, block by block.
// Construction sets it up as a host does: mono/mono bus arrangements, the
// processing set-up, both main audio buses active, the component active and
// processing switched on (a plug-in may answer kNotImplemented to that).
// Destruction switches processing off and deactivates the component.
class MonoProcessing
{
public:
  // Throws HostError when the plug-in refuses a step.
  MonoProcessing(PluginInstance& instance, const ProcessingSetup& setup);
  ~MonoProcessing();

  MonoProcessing(const MonoProcessing&) = delete;
  MonoProcessing& operator=(const MonoProcessing&) = delete;

  // One block of input.size() samples; output must be as long (it may be the
  // same array), at most the announced maximum, and the sample type must be
  // the one set up, otherwise HostError. Allocates nothing. Answers what the
  // plug-in's process answers.
  Vst::tresult Process(std::span<const float> input, std::span<float> output,
                       Vst::IParameterChanges* changes = nullptr);
  Vst::tresult Process(std::span<const double> input, std::span<double> output,
                       Vst::IParameterChanges* changes = nullptr);

  const ProcessingSetup& setup() const { return processing_setup; }

private:
  template <typename Sample>
  Vst::tresult ProcessBlock(std::span<const Sample> input, std::span<Sample> output,
                            Vst::IParameterChanges* changes);

  PluginInstance& instance;
  ProcessingSetup processing_setup;
};
} // namespace Varo
