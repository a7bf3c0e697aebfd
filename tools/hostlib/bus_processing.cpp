/*
 * Runs a plug-in with a mono or stereo main bus in each direction and an optional sidechain input.
 * The constructor performs the whole set-up up to processing switched on, Process then serves one
 * block per call, and the destructor switches things off again. The bus descriptions and channel
 * pointers of a block live on the stack of Process, so between blocks the object keeps just the
 * set-up and the layout.
 */
#include "tools/hostlib/bus_processing.h"

#include "host/vst3/component.h"
#include "tools/hostlib/host_error.h"

#include <array>
#include <string>
#include <type_traits>

namespace Varo
{
namespace
{
void Require(Vst::tresult result, const char* step)
{
  if (result != Vst::kResultOk)
  {
    throw HostError(std::string("The plug-in refused ") + step + ": result " + std::to_string(result));
  }
}

// Any count other than 1 or 2 throws, 0 included. For the main bus this happens before the plug-in
// has been called at all.
Vst::SpeakerArrangement Arrangement(int channels)
{
  if (channels == 1)
  {
    return Vst::kMono;
  }
  if (channels == 2)
  {
    return Vst::kStereo;
  }
  throw HostError("Buses of one or two channels only");
}

// Size of the pointer arrays on the stack of Process; it has to cover the widest arrangement that
// Arrangement accepts.
constexpr std::size_t max_channels = 2;

// Copies the channel pointers into `arrays` and points the bus at them. The bus refers to that
// storage and does not own it, so `arrays` must live until process has returned. An empty span
// gives a bus of 0 channels.
template <typename Sample>
void Connect(Vst::AudioBusBuffers& bus, std::array<Sample*, max_channels>& arrays,
             std::span<Sample* const> channels)
{
  if (channels.size() > max_channels)
  {
    throw HostError("More channels than a bus of the set-up has");
  }
  for (std::size_t channel = 0; channel < channels.size(); ++channel)
  {
    arrays[channel] = channels[channel];
  }
  bus.numChannels = static_cast<Vst::int32>(channels.size());
  if constexpr (std::is_same_v<Sample, float>)
  {
    bus.channelBuffers32 = arrays.data();
  }
  else
  {
    bus.channelBuffers64 = arrays.data();
  }
}
} // namespace

BusProcessing::BusProcessing(PluginInstance& instance, const ProcessingSetup& setup, const BusLayout& layout)
    : instance(instance), processing_setup(setup), bus_layout(layout)
{
  // The mono in the second place is a filler: without an auxiliary bus the count passed below is 1
  // and the plug-in is not told of it.
  Vst::SpeakerArrangement inputs[2] = {Arrangement(layout.main_channels), Vst::kMono};
  if (layout.aux_channels > 0)
  {
    inputs[1] = Arrangement(layout.aux_channels);
  }
  // The output has the arrangement of the main input, so a mono input with a stereo output cannot
  // be asked for.
  Vst::SpeakerArrangement output = inputs[0];
  Require(instance.processor()->setBusArrangements(inputs, layout.aux_channels > 0 ? 2 : 1, &output, 1),
          "the bus arrangements");
  Vst::ProcessSetup process_setup{setup.process_mode, setup.sample_size, setup.max_samples_per_block,
                                  setup.sample_rate};
  Require(instance.processor()->setupProcessing(process_setup), "setupProcessing");
  Require(instance.component()->activateBus(Vst::kAudio, Vst::kInput, 0, true), "activating the input bus");
  Require(instance.component()->activateBus(Vst::kAudio, Vst::kOutput, 0, true), "activating the output bus");
  // Unlike the main buses, the auxiliary bus is also told when it is to be off, since aux_active
  // is passed on as it is. This has to come before setActive(true).
  if (layout.aux_channels > 0)
  {
    Require(instance.component()->activateBus(Vst::kAudio, Vst::kInput, 1, layout.aux_active),
            "switching the auxiliary bus");
  }
  Require(instance.component()->setActive(true), "setActive(true)");
  const Vst::tresult processing = instance.processor()->setProcessing(true);
  // Some plug-ins do not implement setProcessing, and that answer is no reason to give up; any
  // other refusal is.
  if (processing != Vst::kNotImplemented)
  {
    Require(processing, "setProcessing(true)");
  }
}

// Processing stops before the component is deactivated, the reverse of the constructor. Neither
// result is checked, as a destructor must not throw.
BusProcessing::~BusProcessing()
{
  instance.processor()->setProcessing(false);
  instance.component()->setActive(false);
}

template <typename Sample>
Vst::tresult BusProcessing::Process(std::span<const Sample* const> main, std::span<Sample* const> output,
                                    std::span<const Sample* const> aux, Vst::int32 frames,
                                    Vst::IParameterChanges* input_changes, Vst::IParameterChanges* output_changes)
{
  constexpr bool single = std::is_same_v<Sample, float>;
  if ((single ? Vst::kSample32 : Vst::kSample64) != processing_setup.sample_size)
  {
    throw HostError("A block of the other sample size than the one set up");
  }
  if (frames < 0 || frames > processing_setup.max_samples_per_block)
  {
    throw HostError("A block longer than the announced maximum");
  }
  // The binary interface has no arrays of const channels; the plug-in only reads them.
  std::array<Sample*, max_channels> main_arrays{};
  // Fixed arrays in place of vectors keep the block free of allocation. The braces make unused
  // places null and clear the silence flags, so no input is announced as silent.
  std::array<Sample*, max_channels> output_arrays{};
  std::array<Sample*, max_channels> aux_arrays{};
  std::array<Vst::AudioBusBuffers, 2> inputs{};
  Vst::AudioBusBuffers output_bus{};
  // Views the same pointers without const; nothing is copied, so the caller's pointer list must
  // stay in place until Connect has read it.
  const auto writable = [](std::span<const Sample* const> channels) {
    return std::span<Sample* const>(const_cast<Sample* const*>(channels.data()), channels.size());
  };
  Connect<Sample>(inputs[0], main_arrays, writable(main));
  Connect<Sample>(inputs[1], aux_arrays, writable(aux));
  Connect<Sample>(output_bus, output_arrays, output);

  Vst::ProcessData data{};
  data.processMode = processing_setup.process_mode;
  data.symbolicSampleSize = processing_setup.sample_size;
  data.numSamples = frames;
  // The second input is connected in any case but counted only when the layout has an auxiliary
  // bus. With such a bus and an empty `aux`, the plug-in gets two inputs, the second with 0
  // channels.
  data.numInputs = bus_layout.aux_channels > 0 ? 2 : 1;
  data.numOutputs = 1;
  data.inputs = inputs.data();
  data.outputs = &output_bus;
  data.inputParameterChanges = input_changes;
  data.outputParameterChanges = output_changes;
  return instance.processor()->process(data);
}

// The template is defined in this file, so callers elsewhere can link only against the two sample
// types instantiated here.
template Vst::tresult BusProcessing::Process<float>(std::span<const float* const>, std::span<float* const>,
                                                    std::span<const float* const>, Vst::int32,
                                                    Vst::IParameterChanges*, Vst::IParameterChanges*);
template Vst::tresult BusProcessing::Process<double>(std::span<const double* const>, std::span<double* const>,
                                                     std::span<const double* const>, Vst::int32,
                                                     Vst::IParameterChanges*, Vst::IParameterChanges*);
} // namespace Varo
