/*
 * Splits interleaved audio into channels, runs them through one or more plug-in instances and
 * interleaves the results again. The first instance is offered every plan, and the one it takes
 * decides how many instances there are and how the sidechain is fitted. The buffers are allocated
 * once at construction for the largest block and reused by each call of Process.
 */
#include "tools/varo_render/effect_rack.h"

#include <algorithm>

namespace Varo
{
namespace
{
// Lists the plans by preference: all channels before mono, and within each the sidechain's own
// width before 1 and 2. A stereo file with a 6-channel sidechain gives 2+6, 2+1, 2+2, 1+6, 1+1,
// 1+2. Without a sidechain the only key width is 0.
std::vector<ChannelPlan> Plans(int channels, int sidechain_channels)
{
  std::vector<int> keys{sidechain_channels};
  for (int fitted : {1, 2})
  {
    if (sidechain_channels > 0 && std::find(keys.begin(), keys.end(), fitted) == keys.end())
    {
      keys.push_back(fitted);
    }
  }
  std::vector<ChannelPlan> plans;
  for (int main : {channels, 1})
  {
    for (int key_channels : keys)
    {
      plans.push_back({main, key_channels});
    }
    // For a mono file the second pass would repeat the same plans.
    if (channels == 1)
    {
      break;
    }
  }
  return plans;
}
} // namespace

EffectRack::EffectRack(const std::shared_ptr<const Module>& module, const ProcessingSetup& setup, int channels,
                       int sidechain_channels, const EffectSettings& settings)
  : channels(static_cast<std::size_t>(channels)), sidechain_channels(static_cast<std::size_t>(sidechain_channels)),
    max_frames(static_cast<std::size_t>(setup.max_samples_per_block))
{
  const std::vector<ChannelPlan> plans = Plans(channels, sidechain_channels);
  instances.push_back(std::make_unique<EffectInstance>(module, setup, plans, settings));
  const ChannelPlan taken = instances.front()->plan();
  // Only the full count or 1 was offered, so a different count means mono, and each further
  // channel needs its own instance. They get the taken plan alone, which keeps all instances
  // alike.
  if (taken.channels != channels)
  {
    for (int channel = 1; channel < channels; ++channel)
    {
      instances.push_back(std::make_unique<EffectInstance>(module, setup, std::span(&taken, 1), settings));
    }
  }
  channel_in.assign(this->channels, std::vector<double>(max_frames));
  channel_out.assign(this->channels, std::vector<double>(max_frames));
  key.assign(static_cast<std::size_t>(taken.sidechain_channels), std::vector<double>(max_frames));
  in_pointers.resize(static_cast<std::size_t>(taken.channels));
  out_pointers.resize(static_cast<std::size_t>(taken.channels));
  for (const auto& buffer : key)
  {
    // These pointers stay good because `key` is not resized after this.
    key_pointers.push_back(buffer.data());
  }
}

void EffectRack::Process(std::span<const double> input, std::span<const double> sidechain, std::span<double> output)
{
  const std::size_t frames = input.size() / channels;
  const std::size_t key_channels = key.size();
  // A mono file without a sidechain is its own channel: nothing to sort out.
  if (channels == 1 && key_channels == 0)
  {
    in_pointers[0] = input.data();
    out_pointers[0] = output.data();
    instances[0]->Process(frames, in_pointers, key_pointers, out_pointers);
    return;
  }
  for (std::size_t channel = 0; channel < channels; ++channel)
  {
    double* target = channel_in[channel].data();
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
      target[frame] = input[frame * channels + channel];
    }
  }
  if (key_channels > 0)
  {
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
      const double* source = sidechain.data() + frame * sidechain_channels;
      if (key_channels == sidechain_channels)
      {
        for (std::size_t channel = 0; channel < key_channels; ++channel)
        {
          key[channel][frame] = source[channel];
        }
      }
      else if (key_channels == 1)
      {
        // The mean, not the sum, keeps the level in range: 0.5 and 0.1 give 0.3.
        double sum = 0;
        for (std::size_t channel = 0; channel < sidechain_channels; ++channel)
        {
          sum += source[channel];
        }
        key[0][frame] = sum / static_cast<double>(sidechain_channels);
      }
      else
      {
        for (std::size_t channel = 0; channel < key_channels; ++channel)
        {
          // Wraps around the file's channels: a mono sidechain goes to both channels, and a
          // 6-channel one gives its first two.
          key[channel][frame] = source[channel % sidechain_channels];
        }
      }
    }
  }
  const auto per_instance = static_cast<std::size_t>(channels_per_instance());
  for (std::size_t index = 0; index < instances.size(); ++index)
  {
    for (std::size_t channel = 0; channel < per_instance; ++channel)
    {
      // With one channel per instance, instance 1 gets channel 1. A single instance gets them all.
      // The sidechain is the same for each.
      in_pointers[channel] = channel_in[index * per_instance + channel].data();
      out_pointers[channel] = channel_out[index * per_instance + channel].data();
    }
    instances[index]->Process(frames, in_pointers, key_pointers, out_pointers);
  }
  for (std::size_t channel = 0; channel < channels; ++channel)
  {
    const double* source = channel_out[channel].data();
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
      output[frame * channels + channel] = source[frame];
    }
  }
}
} // namespace Varo
