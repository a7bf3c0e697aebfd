#pragma once

#include "tools/varo_render/effect_instance.h"

#include <memory>
#include <span>
#include <vector>

namespace Varo
{
// The instances that process the channels of a file: one for all of them when
// the plug-in takes that many on its main buses, else one per channel. A
// sidechain file's channels are fitted to the sidechain bus: as they are when
// the plug-in takes that many, else mixed down to mono or spread over two.
class EffectRack
{
public:
  // `sidechain_channels` is 0 without a sidechain. Throws UserError when the
  // plug-in takes neither arrangement, HostError for a refused step.
  EffectRack(const std::shared_ptr<const Module>& module, const ProcessingSetup& setup, int channels,
             int sidechain_channels, const EffectSettings& settings);

  std::size_t size() const { return instances.size(); }
  EffectInstance& instance(std::size_t index) const { return *instances[index]; }
  int channels_per_instance() const { return instances.front()->plan().channels; }
  // The first instance's; every instance has the same settings.
  Vst::uint32 latency() const { return instances.front()->latency(); }

  // One block of interleaved frames, at most the set-up's maximum; `sidechain`
  // holds as many frames of the sidechain file, or nothing without one.
  void Process(std::span<const double> input, std::span<const double> sidechain, std::span<double> output);

private:
  std::vector<std::unique_ptr<EffectInstance>> instances;
  std::size_t channels;
  std::size_t sidechain_channels;
  std::size_t max_frames;
  std::vector<std::vector<double>> channel_in;
  std::vector<std::vector<double>> channel_out;
  std::vector<std::vector<double>> key;
  std::vector<const double*> in_pointers;
  std::vector<double*> out_pointers;
  std::vector<const double*> key_pointers;
};
} // namespace Varo
