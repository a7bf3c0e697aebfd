#include "plugin/binding/block_conversion.h"
#include "plugin/binding/denormal_guard.h"
#include "plugin/binding/normalized_value.h"
#include "plugin/binding/processing_setup.h"
#include "products/expander/binding/expander_vst3_plugin.h"

#include <algorithm>
#include <exception>
#include <mutex>

namespace Varo
{
Vst::tresult Vst3Plugin::setBusArrangements(Vst::SpeakerArrangement* input_arrangements, Vst::int32 input_count,
                                            Vst::SpeakerArrangement* output_arrangements, Vst::int32 output_count)
{
  for (InputChannel& channel : inputs)
  {
    channel.connected = false;
  }
  for (OutputChannel& channel : outputs)
  {
    channel.connected = false;
  }
  // Without an arrangement on either side there is nothing to check.
  if (input_arrangements == nullptr || output_arrangements == nullptr || input_count < 1 || output_count < 1)
  {
    return Vst::kResultFalse;
  }
  const int input_speakers = Vst::ChannelCount(input_arrangements[0]);
  const int output_speakers = Vst::ChannelCount(output_arrangements[0]);
  if (!channel_io.IsLegal(input_speakers, output_speakers))
  {
    return Vst::kResultFalse;
  }
  return input_count == 1 ? Vst::kResultOk : Vst::kResultFalse;
}

Vst::uint32 Vst3Plugin::getLatencySamples()
{
  return static_cast<Vst::uint32>(plugin->Latency());
}

Vst::tresult Vst3Plugin::setupProcessing(Vst::ProcessSetup& new_setup)
{
  if (const Vst::tresult usable = CheckSetup(new_setup); usable != Vst::kResultOk)
  {
    return usable;
  }
  // Hosts do not process while they set up, but a misbehaving one must not see
  // the scratch buffers change under a block.
  std::lock_guard lock(plugin->Mutex());
  plugin->SetSampleRate(new_setup.sampleRate);
  bypass = false;
  const Vst::int32 piece = PieceSize(new_setup);
  if (piece != block_size)
  {
    block_size = piece;
    for (InputChannel& channel : inputs)
    {
      channel.scratch.assign(static_cast<size_t>(block_size), 0.0);
    }
    for (OutputChannel& channel : outputs)
    {
      channel.scratch.assign(static_cast<size_t>(block_size), 0.0);
    }
  }
  try
  {
    plugin->ApplyBlockSize(block_size);
    plugin->ApplySampleRate();
  }
  catch (const std::exception&)
  {
    return Vst::kInternalError;
  }
  return Vst::kResultOk;
}

Vst::tresult Vst3Plugin::setProcessing(Vst::TBool)
{
  return Vst::kNotImplemented;
}

Vst::uint32 Vst3Plugin::getTailSamples()
{
  return 0;
}

Vst::tresult Vst3Plugin::process(Vst::ProcessData& data)
{
  // A block is read and written in the sample size it announces, which is what
  // the host's arrays hold, even when that is not the size set up.
  if (data.numSamples < 0 || static_cast<Vst::uint32>(data.symbolicSampleSize) > 1)
  {
    return Vst::kInvalidArgument;
  }
  DenormalGuard denormals;
  std::lock_guard lock(plugin->Mutex());
  try
  {
    ApplyParameterChanges(data.inputParameterChanges);
    // Before the first set-up there are no scratch buffers to work in.
    if (data.numSamples > 0 && block_size > 0)
    {
      ProcessAudio(data);
    }
  }
  catch (const std::exception&)
  {
    return Vst::kInternalError;
  }
  return Vst::kResultOk;
}

void Vst3Plugin::ApplyParameterChanges(Vst::IParameterChanges* changes)
{
  if (changes == nullptr)
  {
    return;
  }
  const Vst::int32 queue_count = changes->getParameterCount();
  for (Vst::int32 queue_index = 0; queue_index < queue_count; ++queue_index)
  {
    Vst::IParamValueQueue* queue = changes->getParameterData(queue_index);
    if (queue == nullptr)
    {
      continue;
    }
    // Each change holds for the whole block, with the last value sent for it.
    Vst::int32 offset = 0;
    Vst::ParamValue point = 0;
    const Vst::int32 points = queue->getPointCount();
    if (points <= 0 || queue->getPoint(points - 1, offset, point) != Vst::kResultOk)
    {
      continue;
    }
    const std::optional<double> normalized = NormalizedFromHost(point);
    if (!normalized)
    {
      continue;
    }
    const double value = *normalized;
    const Vst::ParamID id = queue->getParameterId();
    if (id == bypass_id)
    {
      bypass = value > 0.5;
    }
    else if (id == preset_id)
    {
      RestorePreset(static_cast<int>(value * plugin->PresetCount()));
    }
    else if (Parameter* parameter = ParameterOf(id))
    {
      parameter->PlainFromNormalized(value);
      plugin->ShowParamValue(static_cast<int>(id), value, true);
      plugin->ApplyParam(static_cast<int>(id));
    }
  }
}

void Vst3Plugin::ProcessAudio(const Vst::ProcessData& data)
{
  const bool single = data.symbolicSampleSize == Vst::kSample32;
  const bool bypassed = bypass;
  // A host that sends a longer block than it announced is served in pieces
  // that fit the scratch buffers.
  for (int64_t start = 0; start < data.numSamples; start += block_size)
  {
    const auto offset = static_cast<Vst::int32>(start);
    const Vst::int32 frames = std::min(block_size, data.numSamples - offset);
    ConnectInputs(data, single, offset, frames);
    ConnectOutputs(data, single, offset);
    if (bypassed)
    {
      BypassChannels(single, frames);
      continue;
    }
    ProcessChannels(frames);
    if (single)
    {
      for (const OutputChannel& channel : outputs)
      {
        if (channel.connected)
        {
          NarrowSamples(channel.write, channel.destination, frames);
        }
      }
    }
  }
}

void Vst3Plugin::ConnectInputs(const Vst::ProcessData& data, bool single, Vst::int32 offset, Vst::int32 frames)
{
  const Vst::AudioBusBuffers* bus = data.numInputs > 0 ? data.inputs : nullptr;
  for (size_t index = 0; index < inputs.size(); ++index)
  {
    InputChannel& channel = inputs[index];
    const void* host_array = HostChannel(bus, single, static_cast<int>(index), offset);
    channel.connected = host_array != nullptr;
    channel.host = host_array;
    // A channel the block does not carry reads silence; double precision is
    // read in place unless it needs guarding.
    channel.read = GuardedInput(host_array, single, frames, channel.scratch.data());
  }
}

void Vst3Plugin::ConnectOutputs(const Vst::ProcessData& data, bool single, Vst::int32 offset)
{
  for (OutputChannel& channel : outputs)
  {
    channel.connected = false;
    channel.write = channel.scratch.data();
    channel.destination = nullptr;
  }
  const Vst::int32 bus_count = data.outputs != nullptr ? data.numOutputs : 0;
  size_t first = 0;
  for (Vst::int32 bus_index = 0; bus_index < bus_count && first < outputs.size(); ++bus_index)
  {
    const Vst::AudioBusBuffers& bus = data.outputs[bus_index];
    // Buses beyond the ones declared are ignored.
    const bool active = buses.Active(Vst::kOutput, bus_index);
    const Vst::int32 host_channels = std::max(bus.numChannels, 0);
    for (Vst::int32 host_channel = 0; host_channel < host_channels && first + host_channel < outputs.size();
         ++host_channel)
    {
      OutputChannel& channel = outputs[first + static_cast<size_t>(host_channel)];
      if (!active || bus.channelBuffers32 == nullptr)
      {
        continue;
      }
      if (single && bus.channelBuffers32[host_channel] != nullptr)
      {
        channel.connected = true;
        channel.destination = bus.channelBuffers32[host_channel] + offset;
      }
      else if (!single && bus.channelBuffers64[host_channel] != nullptr)
      {
        channel.connected = true;
        channel.write = bus.channelBuffers64[host_channel] + offset;
      }
    }
    first += static_cast<size_t>(host_channels);
  }
}

void Vst3Plugin::ProcessChannels(Vst::int32 frames)
{
  for (size_t index = 0; index < inputs.size(); ++index)
  {
    read_pointers[index] = inputs[index].read;
  }
  for (size_t index = 0; index < outputs.size(); ++index)
  {
    write_pointers[index] = outputs[index].write;
  }
  plugin->ProcessAudio(read_pointers.data(), write_pointers.data(), frames);
}

// The latency is 0, so bypassing is a copy of the host's input arrays into its
// output arrays, in the block's own sample type: nothing is converted, guarded
// or flushed on the way, except that NaN and the infinities become zero.
void Vst3Plugin::BypassChannels(bool single, Vst::int32 frames)
{
  for (size_t index = 0; index < outputs.size(); ++index)
  {
    const OutputChannel& output = outputs[index];
    if (!output.connected)
    {
      continue;
    }
    const void* input = index < inputs.size() && inputs[index].connected ? inputs[index].host : nullptr;
    if (single)
    {
      if (input != nullptr)
      {
        CopyFiniteSamples(static_cast<const float*>(input), output.destination, frames);
      }
      else
      {
        std::fill_n(output.destination, frames, 0.0f);
      }
    }
    else if (input != nullptr)
    {
      CopyFiniteSamples(static_cast<const double*>(input), output.write, frames);
    }
    else
    {
      std::fill_n(output.write, frames, 0.0);
    }
  }
}
} // namespace Varo
