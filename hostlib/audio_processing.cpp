/*
 * Drives a plug-in's audio processor the way a host does, from bus set-up to single blocks. The
 * constructor sizes the bus records and pointer tables from the plan, negotiates with the plug-in
 * and starts it; a block then only fills those tables and passes them to process. Set-up steps go
 * through one check that turns a refusal into a HostError, while the result of process goes back
 * to the caller. Records and tables are reused from block to block, so one object handles one
 * block at a time.
 */
#include "hostlib/audio_processing.h"

#include "hostlib/bus_layout.h"
#include "hostlib/host_error.h"
#include "plugin/abi/icomponent.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace Varo
{
namespace
{
// Anything but kResultOk counts as a refusal, kResultFalse and kNotImplemented included, so a step
// that may answer otherwise has to be filtered before it gets here.
void Require(Vst::tresult result, const std::string& step)
{
  if (result != Vst::kResultOk)
  {
    throw HostError("The plug-in refused " + step + ": result " + std::to_string(result));
  }
}

// Joins the channel counts of the buses for an error text: a stereo bus followed by a mono one
// gives "stereo+mono", six channels give "6" and an empty list gives "none".
std::string ArrangementText(const std::vector<Vst::SpeakerArrangement>& arrangements)
{
  std::string text;
  for (Vst::SpeakerArrangement arrangement : arrangements)
  {
    const int channels = ChannelCount(arrangement);
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap
    // (-Wrestrict) inside libstdc++ for a literal plus a std::string.
    if (!text.empty())
    {
      text += '+';
    }
    text += channels == 1 ? std::string("mono") : channels == 2 ? std::string("stereo") : std::to_string(channels);
  }
  return text.empty() ? "none" : text;
}

// Builds one record per arrangement and leaves in `channels` the sum of their channel counts,
// which sizes the pointer tables: a stereo and a mono bus give 3. The buffer pointers are attached
// later, block by block.
std::vector<Vst::AudioBusBuffers> Buses(const std::vector<Vst::SpeakerArrangement>& arrangements,
                                        const std::vector<bool>& active, std::size_t& channels)
{
  std::vector<Vst::AudioBusBuffers> buses(arrangements.size());
  channels = 0;
  for (std::size_t index = 0; index < buses.size(); ++index)
  {
    buses[index].numChannels = ChannelCount(arrangements[index]);
    // The host has nothing to play into a bus it left inactive.
    const bool on = index < active.size() && active[index];
    // All 64 flag bits are set for a bus that is off or has no entry in `active`, which marks its
    // channels silent whatever their number.
    buses[index].silenceFlags = on ? 0 : ~Vst::uint64{0};
    channels += static_cast<std::size_t>(buses[index].numChannels);
  }
  return buses;
}
} // namespace

BusPlan BusPlan::Main(int channels, int aux_channels, bool aux_active)
{
  const Vst::SpeakerArrangement main = ArrangementFor(channels);
  // The braces fill inputs, outputs, active inputs and active outputs in that order. Main(2, 1)
  // gives a stereo and a mono input with the flags true and false, and one active stereo output.
  BusPlan plan{{main}, {main}, {true}, {true}};
  if (aux_channels > 0)
  {
    plan.inputs.push_back(ArrangementFor(aux_channels));
    plan.active_inputs.push_back(aux_active);
  }
  return plan;
}

AudioProcessing::AudioProcessing(PluginInstance& instance, const ProcessingSetup& setup, BusPlan plan)
  : instance(instance), processing_setup(setup), bus_plan(std::move(plan))
{
  std::size_t input_count = 0;
  std::size_t output_count = 0;
  // The plan has been moved into the member, so from here on only `bus_plan` may be read.
  input_buses = Buses(bus_plan.inputs, bus_plan.active_inputs, input_count);
  // The empty list leaves the output buses flagged silent at the start; process gets these same
  // records, so the plug-in can write its own flags there.
  output_buses = Buses(bus_plan.outputs, {}, output_count);
  input_pointers32.resize(input_count);
  input_pointers64.resize(input_count);
  output_pointers32.resize(output_count);
  output_pointers64.resize(output_count);

  // The interface wants arrangements and set-up while the component is inactive, and the buses
  // switched on before setActive, so Start comes last.
  Require(
    instance.processor()->setBusArrangements(bus_plan.inputs.data(), static_cast<Vst::int32>(bus_plan.inputs.size()),
                                             bus_plan.outputs.data(), static_cast<Vst::int32>(bus_plan.outputs.size())),
    ArrangementText(bus_plan.inputs) + "/" + ArrangementText(bus_plan.outputs) + " bus arrangements");
  Vst::ProcessSetup process_setup{setup.process_mode, setup.sample_size, setup.max_samples_per_block,
                                  setup.sample_rate};
  Require(instance.processor()->setupProcessing(process_setup), "setupProcessing");
  for (std::size_t index = 0; index < bus_plan.active_inputs.size(); ++index)
  {
    if (bus_plan.active_inputs[index])
    {
      Require(instance.component()->activateBus(Vst::kAudio, Vst::kInput, static_cast<Vst::int32>(index), true),
              index == 0 ? std::string("activating the input bus") : "activating input bus " + std::to_string(index));
    }
  }
  for (std::size_t index = 0; index < bus_plan.active_outputs.size(); ++index)
  {
    if (bus_plan.active_outputs[index])
    {
      Require(instance.component()->activateBus(Vst::kAudio, Vst::kOutput, static_cast<Vst::int32>(index), true),
              index == 0 ? std::string("activating the output bus") : "activating output bus " + std::to_string(index));
    }
  }
  Start();
}

AudioProcessing::~AudioProcessing()
{
  // The results are ignored because a destructor has no good way to report them. The order is the
  // reverse of Start.
  instance.processor()->setProcessing(false);
  instance.component()->setActive(false);
}

void AudioProcessing::Start()
{
  Require(instance.component()->setActive(true), "setActive(true)");
  // Implementing setProcessing is optional for a plug-in, so kNotImplemented passes; any other
  // result than kResultOk throws.
  const Vst::tresult processing = instance.processor()->setProcessing(true);
  if (processing != Vst::kNotImplemented)
  {
    Require(processing, "setProcessing(true)");
  }
}

// Arrangements, set-up and active buses are not sent again; the plug-in is expected to keep them
// while it is inactive.
void AudioProcessing::Restart()
{
  // Not checked, since a plug-in without setProcessing may answer kNotImplemented here as well.
  instance.processor()->setProcessing(false);
  Require(instance.component()->setActive(false), "setActive(false)");
  Start();
}

// Checks the block against the set-up, writes the caller's channel pointers into the table of the
// sample type, points each bus at its part of that table and calls process. The checks throw
// before any member changes, so a rejected block leaves the object as it was.
template <typename Sample>
Vst::tresult AudioProcessing::ProcessBlock(Vst::int32 frames, std::span<const Sample* const> inputs,
                                           std::span<Sample* const> outputs, Vst::IParameterChanges* changes,
                                           Vst::IParameterChanges* output_changes)
{
  constexpr bool single = std::is_same_v<Sample, float>;
  if ((single ? Vst::kSample32 : Vst::kSample64) != processing_setup.sample_size)
  {
    throw HostError("A block of the other sample size than the one set up");
  }
  // A block of no frames (which hands the plug-in its parameter changes) may come without channels.
  const bool flush = frames == 0 && inputs.empty() && outputs.empty();
  // Channels are totalled over all buses of a direction: a stereo main input with a mono sidechain
  // needs three pointers, even while the sidechain is inactive.
  if (!flush && (inputs.size() != input_channels() || outputs.size() != output_channels()))
  {
    throw HostError("A block with other channel counts than the buses are arranged for");
  }
  if (frames < 0 || frames > processing_setup.max_samples_per_block)
  {
    throw HostError("A block longer than the announced maximum");
  }
  // The lambda lets `if constexpr` drop the table of the other sample type, whose return would not
  // compile.
  auto& input_pointers = [&]() -> std::vector<Sample*>&
  {
    if constexpr (single)
    {
      return input_pointers32;
    }
    else
    {
      return input_pointers64;
    }
  }();
  auto& output_pointers = [&]() -> std::vector<Sample*>&
  {
    if constexpr (single)
    {
      return output_pointers32;
    }
    else
    {
      return output_pointers64;
    }
  }();
  // The binary interface has no arrays of const channels; the plug-in only reads them.
  if (flush)
  {
    // The tables still hold the previous block's pointers, whose arrays may be gone by now, so
    // they are cleared; the buses keep their channel counts.
    std::fill(input_pointers.begin(), input_pointers.end(), nullptr);
    std::fill(output_pointers.begin(), output_pointers.end(), nullptr);
  }
  else
  {
    for (std::size_t channel = 0; channel < inputs.size(); ++channel)
    {
      input_pointers[channel] = const_cast<Sample*>(inputs[channel]);
    }
    std::copy(outputs.begin(), outputs.end(), output_pointers.begin());
  }
  const auto attach = [](std::vector<Vst::AudioBusBuffers>& buses, std::vector<Sample*>& pointers)
  {
    // Buses take consecutive parts of the table: with channel counts 2 and 1 the first bus starts
    // at pointer 0 and the second at pointer 2.
    std::size_t first = 0;
    for (Vst::AudioBusBuffers& bus : buses)
    {
      if constexpr (single)
      {
        bus.channelBuffers32 = pointers.data() + first;
      }
      else
      {
        bus.channelBuffers64 = pointers.data() + first;
      }
      first += static_cast<std::size_t>(bus.numChannels);
    }
  };
  attach(input_buses, input_pointers);
  attach(output_buses, output_pointers);

  Vst::ProcessData data{};
  data.processMode = processing_setup.process_mode;
  data.symbolicSampleSize = processing_setup.sample_size;
  data.numSamples = frames;
  data.numInputs = static_cast<Vst::int32>(input_buses.size());
  data.numOutputs = static_cast<Vst::int32>(output_buses.size());
  data.inputs = input_buses.data();
  data.outputs = output_buses.data();
  data.inputParameterChanges = changes;
  data.outputParameterChanges = output_changes;
  return instance.processor()->process(data);
}

Vst::tresult AudioProcessing::Process(Vst::int32 frames, std::span<const float* const> inputs,
                                      std::span<float* const> outputs, Vst::IParameterChanges* changes,
                                      Vst::IParameterChanges* output_changes)
{
  return ProcessBlock(frames, inputs, outputs, changes, output_changes);
}

Vst::tresult AudioProcessing::Process(Vst::int32 frames, std::span<const double* const> inputs,
                                      std::span<double* const> outputs, Vst::IParameterChanges* changes,
                                      Vst::IParameterChanges* output_changes)
{
  return ProcessBlock(frames, inputs, outputs, changes, output_changes);
}
} // namespace Varo
