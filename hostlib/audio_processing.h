#pragma once

#include "hostlib/plugin_instance.h"
#include "plugin/abi/iaudio_processor.h"

#include <span>
#include <vector>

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

// What a host asks of the audio buses: an arrangement for every bus of each
// direction, in bus order, and which buses it activates.
struct BusPlan
{
  std::vector<Vst::SpeakerArrangement> inputs;
  std::vector<Vst::SpeakerArrangement> outputs;
  std::vector<bool> active_inputs;
  std::vector<bool> active_outputs;

  // A main input and output of `channels` each (mono for one, else the first
  // speakers), both active, and, when `aux_channels` is not 0, an auxiliary
  // input (a sidechain) of that many after the main one, active or not.
  static BusPlan Main(int channels, int aux_channels = 0, bool aux_active = false);
};

// A plug-in running with the buses of a plan, block by block. Construction
// sets it up as a host does: the bus arrangements, the processing set-up,
// the planned buses active, the component active and processing switched on
// (a plug-in may answer kNotImplemented to that). Destruction switches
// processing off and deactivates the component.
class AudioProcessing
{
public:
  // Throws HostError when the plug-in refuses a step; a refused arrangement
  // answers kResultFalse from setBusArrangements and is named as such.
  AudioProcessing(PluginInstance& instance, const ProcessingSetup& setup, BusPlan plan);
  ~AudioProcessing();

  AudioProcessing(const AudioProcessing&) = delete;
  AudioProcessing& operator=(const AudioProcessing&) = delete;

  // One block of `frames`. `inputs` and `outputs` hold a channel pointer for
  // every channel of every bus of their direction, bus after bus, as the plan
  // arranges them; inputs of inactive buses are flagged silent. A block of no
  // frames, which hands over parameter changes, may leave both empty. An input may
  // be the same array as an output. The frames must not exceed the set-up's
  // maximum and the sample type must be the one set up, else HostError.
  // Allocates nothing. Answers what the plug-in's process answers.
  Vst::tresult Process(Vst::int32 frames, std::span<const float* const> inputs, std::span<float* const> outputs,
                       Vst::IParameterChanges* changes = nullptr, Vst::IParameterChanges* output_changes = nullptr);
  Vst::tresult Process(Vst::int32 frames, std::span<const double* const> inputs, std::span<double* const> outputs,
                       Vst::IParameterChanges* changes = nullptr, Vst::IParameterChanges* output_changes = nullptr);

  // What a host does when the plug-in reports a new latency: processing off,
  // deactivate, activate, processing on. Throws HostError.
  void Restart();

  Vst::uint32 latency() const { return instance.processor()->getLatencySamples(); }
  const ProcessingSetup& setup() const { return processing_setup; }
  const BusPlan& plan() const { return bus_plan; }
  std::size_t input_channels() const { return input_pointers32.size(); }
  std::size_t output_channels() const { return output_pointers32.size(); }

private:
  void Start();
  template <typename Sample>
  Vst::tresult ProcessBlock(Vst::int32 frames, std::span<const Sample* const> inputs, std::span<Sample* const> outputs,
                            Vst::IParameterChanges* changes, Vst::IParameterChanges* output_changes);

  PluginInstance& instance;
  ProcessingSetup processing_setup;
  BusPlan bus_plan;
  std::vector<Vst::AudioBusBuffers> input_buses;
  std::vector<Vst::AudioBusBuffers> output_buses;
  std::vector<float*> input_pointers32;
  std::vector<float*> output_pointers32;
  std::vector<double*> input_pointers64;
  std::vector<double*> output_pointers64;
};
} // namespace Varo
