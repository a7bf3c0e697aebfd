#pragma once

#include "hostlib/audio_processing.h"

#include <span>

namespace Varo
{
// A plug-in running with one mono input and one mono output, block by block,
// set up and stopped as AudioProcessing does with a plan of mono main buses.
class MonoProcessing
{
public:
  // Throws HostError when the plug-in refuses a step.
  MonoProcessing(PluginInstance& instance, const ProcessingSetup& setup);

  // One block of input.size() samples; output must be as long (it may be the
  // same array), at most the announced maximum, and the sample type must be
  // the one set up, otherwise HostError. Allocates nothing. Answers what the
  // plug-in's process answers.
  Vst::tresult Process(std::span<const float> input, std::span<float> output,
                       Vst::IParameterChanges* changes = nullptr);
  Vst::tresult Process(std::span<const double> input, std::span<double> output,
                       Vst::IParameterChanges* changes = nullptr);

  const ProcessingSetup& setup() const { return processing.setup(); }

private:
  template <typename Sample>
  Vst::tresult ProcessBlock(std::span<const Sample> input, std::span<Sample> output, Vst::IParameterChanges* changes);

  AudioProcessing processing;
};
} // namespace Varo
