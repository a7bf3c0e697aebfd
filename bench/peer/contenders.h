#pragma once

// What the peer benchmark times: a plug-in that processes the whole of the
// material, block by block, as a host drives it. Ours go through their VST 3
// entry points, the peer through LV2.
//
// Built into varo_peer_bench; run it as peer_bench.cpp's first lines say
// (<build>/bench/varo_peer_bench after scripts/setup bench).
#include "hostlib/audio_processing.h"
#include "hostlib/lv2/lv2_host.h"
#include "hostlib/module.h"
#include "hostlib/parameter_changes.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/ptr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Varo::Bench
{
// The programme every contender plays: one array per channel.
struct PeerMaterial
{
  double sample_rate = 48000;
  std::vector<std::vector<float>> channels;
  // True at least 100 ms from any syllable: the noise floor alone, which
  // a gate pulls down once its hold and release allow.
  std::vector<bool> pause;

  std::size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

// Speech over a steady pink noise floor for the left channel; the right
// holds the same voice a little quieter over noise of its own, so that a
// linked stereo detector sees two different channels.
PeerMaterial SpeechOverNoiseMaterial(double sample_rate, double seconds);
// The RMS level in dBFS of the left channel's pauses.
double PauseLevelDb(const PeerMaterial& material);

class Contender
{
public:
  Contender(std::string name, int channels, std::int32_t block);
  virtual ~Contender() = default;

  Contender(const Contender&) = delete;
  Contender& operator=(const Contender&) = delete;

  // Every whole block of the material's first channels, once. Answers the
  // seconds it took.
  double Pass(const PeerMaterial& material);
  // The output's RMS level in dBFS over every channel, over the whole
  // material and over its pauses alone (where a gate's range shows).
  struct Levels
  {
    double all_db = -200;
    double pauses_db = -200;
  };
  // The same pass, untimed, measuring the output.
  Levels RecordedPass(const PeerMaterial& material);

  const std::string& name() const { return contender_name; }
  int channels() const { return channel_count; }
  std::int32_t block() const { return block_length; }
  // The latency the plug-in reports, in samples.
  virtual double latency() const = 0;

protected:
  virtual void RunBlock(std::int32_t frames, const float* const* inputs, float* const* outputs) = 0;

private:
  std::string contender_name;
  int channel_count;
  std::int32_t block_length;
  std::vector<std::vector<float>> outputs;
  std::vector<const float*> input_pointers;
  std::vector<float*> output_pointers;
};

// One of our modules, as a host drives it: the settings as parameter changes
// of a first block (then a restart if its latency changed), and every block
// with an empty input change list and an output change list emptied before
// it, 32-bit at 48 kHz.
class Vst3Contender final : public Contender
{
public:
  struct Setting
  {
    Vst::ParamID id;
    double plain;
  };

  Vst3Contender(std::string name, std::shared_ptr<const Module> module, int channels, std::int32_t block,
                double sample_rate, const std::vector<Setting>& settings);

  double latency() const override { return processing.latency(); }

private:
  void RunBlock(std::int32_t frames, const float* const* inputs, float* const* outputs) override;

  PluginInstance instance;
  AudioProcessing processing;
  Ptr<ParameterChanges> input_changes;
  Ptr<ParameterChanges> output_changes;
  int channel_count;
};

// The peer, loaded through lilv: its control ports set by symbol before it
// is activated.
class Lv2Contender final : public Contender
{
public:
  using Setting = std::pair<std::string, float>;

  Lv2Contender(std::string name, Lv2World& world, const std::string& uri, int channels, std::int32_t block,
               double sample_rate, const std::vector<Setting>& settings);

  double latency() const override { return instance.Get("out_latency"); }
  const std::string& binary_path() const { return instance.binary_path(); }

private:
  void RunBlock(std::int32_t frames, const float* const* inputs, float* const* outputs) override;

  Lv2Instance instance;
};
} // namespace Varo::Bench
