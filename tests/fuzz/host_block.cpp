/*
 * Builds the buffers of one process call and keeps them alive behind the raw pointers in data. The
 * constructor lays out inputs and outputs from their layouts, which may leave out a channel array,
 * a channel list or a whole bus list while the counts still claim them. Callers ask HasInput or
 * HasOutput before they read or write a sample, because those accessors check nothing.
 */
#include "fuzz/host_block.h"

#include <algorithm>

namespace Varo::Fuzzing
{
HostBlock::HostBlock(bool single, Vst::int32 frames, const std::vector<BusLayout>& inputs,
                     const std::vector<BusLayout>& outputs, bool input_list, bool output_list)
  : single(single), frame_count(static_cast<std::size_t>(std::max(frames, 0)))
{
  Lay(input_buses, input_records, inputs, 0.0);
  // Outputs start at a marker value instead of silence, so a sample the plug-in never wrote can be
  // recognised.
  Lay(output_buses, output_records, outputs, untouched);
  data.symbolicSampleSize = single ? Vst::kSample32 : Vst::kSample64;
  // Keeps a negative length as given, although the buffers were sized with zero frames.
  data.numSamples = frames;
  data.numInputs = static_cast<Vst::int32>(inputs.size());
  data.numOutputs = static_cast<Vst::int32>(outputs.size());
  // A withheld list leaves the bus count above unchanged, so the plug-in can meet two claimed
  // inputs and a null pointer.
  data.inputs = input_list && !input_records.empty() ? input_records.data() : nullptr;
  data.outputs = output_list && !output_records.empty() ? output_records.data() : nullptr;
}

void HostBlock::Lay(std::vector<Bus>& buses, std::vector<Vst::AudioBusBuffers>& records,
                    const std::vector<BusLayout>& layouts, double start)
{
  // Sized once before any pointer is taken; growing these vectors later would leave data pointing
  // at freed records.
  buses.resize(layouts.size());
  records.resize(layouts.size());
  for (std::size_t index = 0; index < layouts.size(); ++index)
  {
    const BusLayout& layout = layouts[index];
    Bus& bus = buses[index];
    // Even 0 or -3 channels get one slot, so a listed bus has a pointer array to show; the record
    // keeps the claimed number.
    const std::size_t listed = std::max<std::size_t>(static_cast<std::size_t>(std::max(layout.channels, 0)), 1);
    bus.channels.resize(listed);
    bus.single_arrays.assign(listed, nullptr);
    bus.double_arrays.assign(listed, nullptr);
    bus.listed = layout.channel_list;
    for (std::size_t channel = 0; channel < listed && channel < layout.arrays.size(); ++channel)
    {
      // The slot stays null, as it does for channels beyond the end of layout.arrays.
      if (!layout.arrays[channel])
      {
        continue;
      }
      Channel& samples = bus.channels[channel];
      if (single)
      {
        samples.single.assign(frame_count, static_cast<float>(start));
        bus.single_arrays[channel] = samples.single.data();
      }
      else
      {
        samples.twice.assign(frame_count, start);
        bus.double_arrays[channel] = samples.twice.data();
      }
    }
    Vst::AudioBusBuffers& record = records[index];
    record.numChannels = layout.channels;
    if (!layout.channel_list)
    {
      record.channelBuffers64 = nullptr;
    }
    else if (single)
    {
      record.channelBuffers32 = bus.single_arrays.data();
    }
    else
    {
      record.channelBuffers64 = bus.double_arrays.data();
    }
  }
}

bool HostBlock::Has(const std::vector<Bus>& buses, std::size_t bus, std::size_t channel)
{
  if (bus >= buses.size() || !buses[bus].listed || channel >= buses[bus].channels.size())
  {
    return false;
  }
  // Only the arrays of the block's own sample size are ever filled, so either one being set means
  // the channel is there.
  return buses[bus].single_arrays[channel] != nullptr || buses[bus].double_arrays[channel] != nullptr;
}

bool HostBlock::HasInput(std::size_t bus, std::size_t channel) const
{
  // The claimed channel count is asked too, so the spare slot of a bus with 0 channels does not
  // pass for an input.
  return InputListGiven() && bus < input_records.size() &&
         channel < static_cast<std::size_t>(std::max(input_records[bus].numChannels, 0)) &&
         Has(input_buses, bus, channel);
}

bool HostBlock::HasOutput(std::size_t bus, std::size_t channel) const
{
  return OutputListGiven() && bus < output_records.size() &&
         channel < static_cast<std::size_t>(std::max(output_records[bus].numChannels, 0)) &&
         Has(output_buses, bus, channel);
}

double HostBlock::Read(const std::vector<Bus>& buses, std::size_t bus, std::size_t channel, std::size_t frame) const
{
  // No bounds are checked: bus and channel must exist and frame must lie below the frame count.
  const Channel& samples = buses[bus].channels[channel];
  return single ? static_cast<double>(samples.single[frame]) : samples.twice[frame];
}

double HostBlock::Input(std::size_t bus, std::size_t channel, std::size_t frame) const
{
  return Read(input_buses, bus, channel, frame);
}

double HostBlock::Output(std::size_t bus, std::size_t channel, std::size_t frame) const
{
  return Read(output_buses, bus, channel, frame);
}

void HostBlock::SetInput(std::size_t bus, std::size_t channel, std::size_t frame, double sample)
{
  Channel& samples = input_buses[bus].channels[channel];
  if (single)
  {
    samples.single[frame] = static_cast<float>(sample);
  }
  else
  {
    samples.twice[frame] = sample;
  }
}

void HostBlock::FillInputs(const std::function<double()>& next_sample)
{
  for (Bus& bus : input_buses)
  {
    for (Channel& samples : bus.channels)
    {
      // One of the two vectors is empty, so each sample draws once, and a channel without an array
      // draws nothing.
      for (float& sample : samples.single)
      {
        sample = static_cast<float>(next_sample());
      }
      for (double& sample : samples.twice)
      {
        sample = next_sample();
      }
    }
  }
}

std::vector<double> HostBlock::AllOutputs() const
{
  // Ordered by bus, channel, then frame. Absent channels add nothing, so two results line up only
  // for blocks of the same layout.
  std::vector<double> all;
  for (const Bus& bus : output_buses)
  {
    for (const Channel& samples : bus.channels)
    {
      all.insert(all.end(), samples.single.begin(), samples.single.end());
      all.insert(all.end(), samples.twice.begin(), samples.twice.end());
    }
  }
  return all;
}
} // namespace Varo::Fuzzing
