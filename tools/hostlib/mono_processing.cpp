/*
 * Takes a plug-in through the VST 3 processing life cycle with one mono input and one mono output.
 * The constructor agrees on the format, activates the buses and starts processing; both Process
 * overloads then go through ProcessBlock, which checks each block against that set-up before the
 * plug-in sees it. The destructor stops processing, so the instance must still be usable then.
 */
#include "tools/hostlib/mono_processing.h"

#include "host/vst3/component.h"
#include "tools/hostlib/host_error.h"

#include <string>
#include <type_traits>

namespace Varo
{
namespace
{
// The step completes the sentence in the error message, so it is worded as a noun phrase.
void Require(Vst::tresult result, const char* step)
{
  if (result != Vst::kResultOk)
  {
    throw HostError(std::string("The plug-in refused ") + step + ": result " + std::to_string(result));
  }
}
} // namespace

MonoProcessing::MonoProcessing(PluginInstance& instance, const ProcessingSetup& setup)
    : instance(instance), processing_setup(setup)
{
  Vst::SpeakerArrangement input_arrangement = Vst::kMono;
  Vst::SpeakerArrangement output_arrangement = Vst::kMono;
  // Arrangements and set-up come before setActive(true), as VST 3 lets a host change them only
  // while the component is inactive.
  Require(instance.processor()->setBusArrangements(&input_arrangement, 1, &output_arrangement, 1),
          "mono/mono bus arrangements");
  Vst::ProcessSetup process_setup{setup.process_mode, setup.sample_size, setup.max_samples_per_block,
                                  setup.sample_rate};
  Require(instance.processor()->setupProcessing(process_setup), "setupProcessing");
  Require(instance.component()->activateBus(Vst::kAudio, Vst::kInput, 0, true), "activating the input bus");
  Require(instance.component()->activateBus(Vst::kAudio, Vst::kOutput, 0, true), "activating the output bus");
  Require(instance.component()->setActive(true), "setActive(true)");
  const Vst::tresult processing = instance.processor()->setProcessing(true);
  // Plug-ins with nothing to do here may answer kNotImplemented, so that is no refusal.
  if (processing != Vst::kNotImplemented)
  {
    Require(processing, "setProcessing(true)");
  }
}

MonoProcessing::~MonoProcessing()
{
  // Undoes the constructor's last two steps in reverse. The results are ignored, since a
  // destructor should not throw.
  instance.processor()->setProcessing(false);
  instance.component()->setActive(false);
}

template <typename Sample>
Vst::tresult MonoProcessing::ProcessBlock(std::span<const Sample> input, std::span<Sample> output,
                                          Vst::IParameterChanges* changes)
{
  constexpr bool single = std::is_same_v<Sample, float>;
  // The overload fixes the sample type at compile time, but the set-up chose it at run time; a
  // mismatch would make the plug-in read the buffers as the wrong type.
  if ((single ? Vst::kSample32 : Vst::kSample64) != processing_setup.sample_size)
  {
    throw HostError("A block of the other sample size than the one set up");
  }
  if (input.size() != output.size())
  {
    throw HostError("Input and output blocks of different lengths");
  }
  // With a maximum of 480, a block of 480 passes and one of 481 throws. Shorter blocks pass, even
  // empty ones.
  if (input.size() > static_cast<std::size_t>(processing_setup.max_samples_per_block))
  {
    throw HostError("A block longer than the announced maximum");
  }
  // The binary interface has no arrays of const channels; the plug-in only reads them.
  Sample* input_channel = const_cast<Sample*>(input.data());
  Sample* output_channel = output.data();
  Vst::AudioBusBuffers input_bus{};
  Vst::AudioBusBuffers output_bus{};
  input_bus.numChannels = 1;
  output_bus.numChannels = 1;
  if constexpr (single)
  {
    // The address of a local pointer serves as a channel array of one element, valid only during
    // this call.
    input_bus.channelBuffers32 = &input_channel;
    output_bus.channelBuffers32 = &output_channel;
  }
  else
  {
    input_bus.channelBuffers64 = &input_channel;
    output_bus.channelBuffers64 = &output_channel;
  }

  // Zeroed first, so events, process context and output parameter changes stay null.
  Vst::ProcessData data{};
  data.processMode = processing_setup.process_mode;
  data.symbolicSampleSize = processing_setup.sample_size;
  data.numSamples = static_cast<Vst::int32>(input.size());
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &input_bus;
  data.outputs = &output_bus;
  data.inputParameterChanges = changes;
  // Handed back unchecked, so the caller decides whether a failed block matters.
  return instance.processor()->process(data);
}

// Being no template, this overload lets callers pass a vector that converts to a span, which
// template deduction would not allow.
Vst::tresult MonoProcessing::Process(std::span<const float> input, std::span<float> output,
                                     Vst::IParameterChanges* changes)
{
  return ProcessBlock(input, output, changes);
}

Vst::tresult MonoProcessing::Process(std::span<const double> input, std::span<double> output,
                                     Vst::IParameterChanges* changes)
{
  return ProcessBlock(input, output, changes);
}
} // namespace Varo
