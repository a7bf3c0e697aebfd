#pragma once

#include "plugin/abi/iaudio_processor.h"

#include <cstddef>
#include <vector>

namespace Varo::Testing
{
// One block of mono audio as ProcessData, one bus of one channel each way,
// over arrays of its own, for the calls a tidy host would not make. The
// buses point into the arrays: resize or replace neither.
template <typename Sample, typename Array = std::vector<Sample>>
struct MonoBlock
{
  explicit MonoBlock(std::size_t frames) : input(frames), output(frames)
  {
    input_bus.numChannels = 1;
    output_bus.numChannels = 1;
    if constexpr (sizeof(Sample) == 4)
    {
      input_bus.channelBuffers32 = &input_channel;
      output_bus.channelBuffers32 = &output_channel;
      data.symbolicSampleSize = Vst::kSample32;
    }
    else
    {
      input_bus.channelBuffers64 = &input_channel;
      output_bus.channelBuffers64 = &output_channel;
      data.symbolicSampleSize = Vst::kSample64;
    }
    data.numSamples = static_cast<Vst::int32>(frames);
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input_bus;
    data.outputs = &output_bus;
  }
  MonoBlock(const MonoBlock&) = delete;
  MonoBlock& operator=(const MonoBlock&) = delete;

  Array input;
  Array output;
  Sample* input_channel = input.data();
  Sample* output_channel = output.data();
  Vst::AudioBusBuffers input_bus{};
  Vst::AudioBusBuffers output_bus{};
  Vst::ProcessData data{};
};
} // namespace Varo::Testing
