/*
 * Brings one plug-in to a ready state and then runs audio through it block by block. Construction
 * agrees on a bus arrangement, builds the processing on it, sizes the buffers and restores the
 * settings, in that order because each step uses what an earlier one set. Settings reach the
 * processor in blocks of no frames, and what it reports back lands in one shared list that is
 * cleared before a block runs. Double precision passes the caller's buffers straight through,
 * while single precision goes by way of float buffers held here. Refused plans, presets and state
 * files end in UserError, other failed steps in HostError.
 */
#include "tools/varo_render/effect_instance.h"

#include "hostlib/bus_layout.h"
#include "hostlib/host_error.h"
#include "hostlib/memory_stream.h"
#include "tools/varo_render/user_error.h"

#include <algorithm>
#include <string>

namespace Varo
{
namespace
{
// One bit of the flags that come with a restart request. Several bits can be set at once, so
// Restore tests it with a mask.
constexpr Vst::int32 kLatencyChanged = 8;
// Room for the points a plug-in reports of each parameter in one block.
constexpr Vst::int32 reported_points = 64;

// Runs in the constructor's initialiser list, so that the parameter list is read from a controller
// that is already initialised. This relies on `instance` being declared before `parameter_list` in
// the class.
Vst::IEditController& Initialized(PluginInstance& instance)
{
  instance.Initialize();
  if (instance.controller() == nullptr)
  {
    throw HostError("The plug-in has no edit controller to take its settings");
  }
  return *instance.controller();
}

// The index counts buses of every type, so it also fits the full arrangement lists that Arrange
// builds. Empty when the list has no main bus.
std::optional<std::size_t> FirstMain(const std::vector<BusDescription>& buses)
{
  for (std::size_t index = 0; index < buses.size(); ++index)
  {
    if (buses[index].type == Vst::kMain)
    {
      return index;
    }
  }
  return std::nullopt;
}

// Words for the refusal message: 2 channels with a sidechain of 1 read "stereo with a mono
// sidechain", and 6 without one read "6 channels".
std::string PlanText(const ChannelPlan& plan)
{
  const auto channels = [](int count) {
    return count == 1 ? std::string("mono") : count == 2 ? std::string("stereo") : std::to_string(count) + " channels";
  };
  if (plan.sidechain_channels == 0)
  {
    return channels(plan.channels);
  }
  return channels(plan.channels) + " with a " + channels(plan.sidechain_channels) + " sidechain";
}

// Turns a bus index into a position in the flat list of channel pointers. With a stereo bus 0 and
// a mono bus 1, bus 1 starts at channel 2, and bus 0 always at 0.
std::size_t ChannelsBefore(const std::vector<Vst::SpeakerArrangement>& arrangements, std::size_t bus)
{
  std::size_t channels = 0;
  for (std::size_t index = 0; index < bus; ++index)
  {
    channels += static_cast<std::size_t>(ChannelCount(arrangements[index]));
  }
  return channels;
}
} // namespace

EffectInstance::EffectInstance(std::shared_ptr<const Module> module, const ProcessingSetup& setup,
                               std::span<const ChannelPlan> plans, const EffectSettings& settings)
  : instance(std::move(module)), handler(MakeObject<ComponentHandler>()), parameter_list(Initialized(instance)),
    single(setup.sample_size == Vst::kSample32), max_frames(static_cast<std::size_t>(setup.max_samples_per_block))
{
  // Set before the buses are arranged and the state restored, so that requests the controller
  // makes meanwhile are on record when Restore reads them.
  controller().setComponentHandler(handler.get());
  Arrange(plans);
  // Arrange has either filled `bus_plan` or thrown, so it can be dereferenced here.
  processing = std::make_unique<AudioProcessing>(instance, setup, *bus_plan);
  // One queue for each listed parameter and eight to spare: 100 parameters make room for 108.
  output_changes =
    MakeObject<ParameterChanges>(static_cast<Vst::int32>(parameter_list.all().size()) + 8, reported_points);
  // The pointer lists cover the channels of all buses, used or not, since the used ones are placed
  // at offsets counted over every bus.
  input_pointers.resize(processing->input_channels());
  output_pointers.resize(processing->output_channels());
  input_pointers32.resize(processing->input_channels());
  output_pointers32.resize(processing->output_channels());
  if (single)
  {
    silence32.assign(max_frames, 0.0f);
    scratch32.resize(max_frames);
    // The main channels come first and the sidechain's after them. Stereo with a mono sidechain at
    // 512 frames takes 3 * 512 = 1536 floats in and 1024 out.
    const auto used = static_cast<std::size_t>(chosen.channels + chosen.sidechain_channels);
    input32.resize(used * max_frames);
    output32.resize(static_cast<std::size_t>(chosen.channels) * max_frames);
  }
  else
  {
    silence.assign(max_frames, 0.0);
    scratch.resize(max_frames);
  }
  // Comes last because restoring already sends blocks, which need `processing` and
  // `output_changes`.
  Restore(settings);
}

// Builds a complete arrangement for each plan and keeps the first that the plug-in accepts. The
// choice and the channel offsets are recorded only then, so a refused plan leaves nothing behind
// in the members.
void EffectInstance::Arrange(std::span<const ChannelPlan> plans)
{
  const BusLayout layout = ReadBusLayout(*instance.component());
  const std::optional<std::size_t> main_input = FirstMain(layout.inputs);
  const std::optional<std::size_t> main_output = FirstMain(layout.outputs);
  if (!main_input || !main_output)
  {
    throw UserError("the plug-in has no main audio " + std::string(main_input ? "output" : "input") +
                    ": varo-render runs audio effects");
  }
  const std::optional<int> aux = layout.FirstAuxInput();
  // Buses outside the plan are offered with the arrangement they have now, so that only the main
  // and sidechain buses are asked to change. If the plug-in does not tell it, the bus's channel
  // count stands in.
  const auto current = [&](Vst::BusDirection direction, std::size_t index, const BusDescription& bus)
  {
    Vst::SpeakerArrangement arrangement = 0;
    if (instance.processor()->getBusArrangement(direction, static_cast<Vst::int32>(index), arrangement) !=
        Vst::kResultOk)
    {
      arrangement = ArrangementFor(bus.channels);
    }
    return arrangement;
  };

  std::string tried;
  for (const ChannelPlan& plan : plans)
  {
    // Ends the search at once instead of trying the next plan, so a sidechain the user asked for
    // is not silently dropped.
    if (plan.sidechain_channels > 0 && !aux)
    {
      throw UserError("the plug-in has no sidechain input");
    }
    BusPlan candidate;
    for (std::size_t index = 0; index < layout.inputs.size(); ++index)
    {
      const bool main = index == *main_input;
      // With no auxiliary input `aux` is empty and equals no index, so no bus is marked.
      const bool key = plan.sidechain_channels > 0 && static_cast<int>(index) == aux;
      candidate.inputs.push_back(main  ? ArrangementFor(plan.channels)
                                 : key ? ArrangementFor(plan.sidechain_channels)
                                       : current(Vst::kInput, index, layout.inputs[index]));
      candidate.active_inputs.push_back(main || key);
    }
    for (std::size_t index = 0; index < layout.outputs.size(); ++index)
    {
      const bool main = index == *main_output;
      candidate.outputs.push_back(main ? ArrangementFor(plan.channels)
                                       : current(Vst::kOutput, index, layout.outputs[index]));
      candidate.active_outputs.push_back(main);
    }
    // Hosts offer arrangements until the plug-in takes one; the set-up offers the taken one again.
    if (instance.processor()->setBusArrangements(
          candidate.inputs.data(), static_cast<Vst::int32>(candidate.inputs.size()), candidate.outputs.data(),
          static_cast<Vst::int32>(candidate.outputs.size())) == Vst::kResultOk)
    {
      chosen = plan;
      // The offsets are read from `candidate`, so they must be worked out before it is moved into
      // `bus_plan` below.
      main_input_first = ChannelsBefore(candidate.inputs, *main_input);
      main_output_first = ChannelsBefore(candidate.outputs, *main_output);
      // Without a sidechain `sidechain_first` stays empty, which is how Process knows to leave
      // that bus silent.
      if (plan.sidechain_channels > 0)
      {
        sidechain_first = ChannelsBefore(candidate.inputs, static_cast<std::size_t>(*aux));
      }
      bus_plan = std::move(candidate);
      return;
    }
    // Gathers the refusals into one message: plans for two channels and then one end as "neither
    // stereo, nor mono".
    tried += (tried.empty() ? "" : ", nor ") + PlanText(plan);
  }
  throw UserError("the plug-in takes neither " + tried);
}

void EffectInstance::Restore(const EffectSettings& settings)
{
  // A preset wins over a saved state: when both are given, the state is not looked at.
  if (settings.preset)
  {
    RestorePreset(*settings.preset, settings.preset_name);
  }
  else
  {
    RestoreState(settings);
  }
  Vst::int32 restart = 0;
  // What the controller asked of the host so far: restarts, and edits, which
  // a host hands to the processor with its next block (a preset may press a
  // button as a click would).
  const auto controller_edits = [&]
  {
    // Empties the handler's record on each call, so a later call sees only what came in since. The
    // edits keep their order, and the restart flags add up in `restart` across all calls.
    std::vector<ParameterValue> edits;
    for (const HandlerCall& call : handler->Calls())
    {
      if (call.kind == HandlerCall::Kind::kRestartComponent)
      {
        restart |= call.flags;
      }
      else if (call.kind == HandlerCall::Kind::kPerformEdit)
      {
        edits.push_back({call.id, call.value});
      }
    }
    handler->Clear();
    return edits;
  };
  // Each in a block of its own, as a host sends them: the controller's edits,
  // a program, then the values, which so come after whatever the others set.
  const auto hand_over = [&](std::span<const ParameterValue> values, const std::string& what, bool tell_controller)
  {
    // The extra one keeps the capacity above zero when there are no values. One point for each
    // parameter is enough, as a block of no frames has only offset 0.
    Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(static_cast<Vst::int32>(values.size()) + 1, 1);
    for (const ParameterValue& value : values)
    {
      // False for edits that came from the controller itself, so they are not echoed back to it.
      if (tell_controller)
      {
        controller().setParamNormalized(value.id, value.normalized);
      }
      changes->AddChange(value.id, 0, value.normalized);
    }
    const Vst::tresult result = HandOver(*changes);
    if (result != Vst::kResultOk)
    {
      throw HostError("The plug-in failed the block that hands it " + what + ": result " + std::to_string(result));
    }
    // The processor may answer a value by changing other settings. The controller has to hear of
    // them before the next step builds on its values.
    PassOnReportedSettings();
  };
  const auto hand_over_edits = [&]
  {
    if (const std::vector<ParameterValue> edits = controller_edits(); !edits.empty())
    {
      hand_over(edits, "the edits of its controller", false);
    }
  };
  // Covers the edits made while the plug-in was set up and its state or preset restored.
  hand_over_edits();
  if (settings.program)
  {
    hand_over(std::span(&*settings.program, 1), settings.preset_name, true);
    // Choosing a program can make the controller edit further parameters, and these must reach the
    // processor before the user's values do.
    hand_over_edits();
  }
  hand_over(settings.values, "the settings", true);
  // Called for its side effects: it collects restart flags raised by the values and empties the
  // record. The edits it returns are not sent on, so the values have the last word.
  controller_edits();
  // Waits until every setting is in place, so several requests cost a single restart. Flags of 12,
  // for instance, contain the bit 8 and lead to one.
  if ((restart & kLatencyChanged) != 0)
  {
    processing->Restart();
  }
}

void EffectInstance::RestorePreset(const PresetStates& preset, const std::string& name)
{
  // Only builds the error, and the caller throws it. The chunk's size is included so that an empty
  // or cut-off chunk shows in the message.
  const auto refused = [&](const std::string& call, const std::string& chunk, std::size_t size, Vst::tresult result)
  {
    return UserError("the plug-in refused " + name + ": " + call + " answered result " + std::to_string(result) +
                     " to its " + chunk + " (" + std::to_string(size) + " bytes)");
  };
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(preset.component);
  Vst::tresult result = instance.component()->setState(stream.get());
  if (result != Vst::kResultOk)
  {
    throw refused("the component's setState", "component state", preset.component.size(), result);
  }
  // The component has read the stream to some point, and the controller must start from its first
  // byte.
  stream->Rewind();
  result = controller().setComponentState(stream.get());
  // A plug-in whose two halves are one object may leave this to setState.
  if (result != Vst::kResultOk && result != Vst::kNotImplemented)
  {
    throw refused("the controller's setComponentState", "component state", preset.component.size(), result);
  }
  if (preset.controller)
  {
    Ptr<MemoryStream> controller_stream = MakeObject<MemoryStream>(*preset.controller);
    result = controller().setState(controller_stream.get());
    if (result != Vst::kResultOk && result != Vst::kNotImplemented)
    {
      throw refused("the controller's setState", "controller state", preset.controller->size(), result);
    }
  }
}

void EffectInstance::RestoreState(const EffectSettings& settings)
{
  if (!settings.state.empty())
  {
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(settings.state);
    // Has to be taken before setState, as it is the only record of what the plug-in held until
    // then.
    const std::vector<std::uint8_t> before = State();
    Vst::tresult result = instance.component()->setState(stream.get());
    // A component may pass over a state it cannot read without failing (as
    // for the empty states older sessions hold).
    if (result == Vst::kResultOk && settings.state != before && State() == before &&
        !TakesUnchangingState(*stream, before))
    {
      // Sends a state that was passed over down the same path as a refused one, to the UserError
      // below.
      result = Vst::kResultFalse;
    }
    if (result == Vst::kResultOk)
    {
      // The controller follows the component, as hosts do; a plug-in whose
      // two halves are one object may not need it.
      stream->Rewind();
      controller().setComponentState(stream.get());
    }
    else if (result == Vst::kNotImplemented)
    {
      // A component that keeps no state leaves it to its controller.
      stream->Rewind();
      result = controller().setState(stream.get());
    }
    if (result != Vst::kResultOk)
    {
      throw UserError("the plug-in refused the state file " + settings.state_name + " (" +
                      std::to_string(settings.state.size()) + " bytes)");
    }
  }
}

bool EffectInstance::TakesUnchangingState(MemoryStream& stream, const std::vector<std::uint8_t>& before)
{
  // A state may name only some values and leave the rest at their defaults,
  // so its bytes say nothing. Move one setting away and restore again: a
  // state that is read brings it back.
  const auto& all = parameter_list.all();
  const auto moved = std::find_if(all.begin(), all.end(),
                                  [](const ParameterDescription& parameter)
                                  { return parameter.setting() && parameter.automatable() && !parameter.bypass(); });
  // Without a setting to move there is no way to tell, and the state gets the benefit of the
  // doubt. The two checks below treat a failed block and a move that does not show in the state
  // alike.
  if (moved == all.end())
  {
    return true;
  }
  Ptr<ParameterChanges> away = MakeObject<ParameterChanges>(1, 1);
  // Goes to the far end of the range, so the move is never smaller than half of it: 0.3 goes to
  // 1.0, and 0.5 to 0.0.
  away->AddChange(moved->id, 0, controller().getParamNormalized(moved->id) < 0.5 ? 1.0 : 0.0);
  if (HandOver(*away) != Vst::kResultOk)
  {
    return true;
  }
  const std::vector<std::uint8_t> elsewhere = State();
  if (elsewhere == before)
  {
    return true;
  }
  stream.Rewind();
  // If the state was passed over, the moved setting is still in force and the state still equals
  // `elsewhere`.
  return instance.component()->setState(&stream) == Vst::kResultOk && State() != elsewhere;
}

Vst::tresult EffectInstance::HandOver(ParameterChanges& changes)
{
  output_changes->Clear();
  // The empty spans carry no audio. Their element type picks the Process overload that matches the
  // sample size of the set-up.
  return single ? processing->Process(0, std::span<const float* const>(), std::span<float* const>(), &changes,
                                      output_changes.get())
                : processing->Process(0, std::span<const double* const>(), std::span<double* const>(), &changes,
                                      output_changes.get());
}

// Takes the last point of each queue, the value the parameter ends the block with: of three
// points, the one at index 2. Ids missing from the parameter list are skipped.
void EffectInstance::PassOnReportedSettings()
{
  for (Vst::int32 index = 0; index < output_changes->getParameterCount(); ++index)
  {
    Vst::IParamValueQueue* queue = output_changes->getParameterData(index);
    const ParameterDescription* parameter = parameter_list.FindId(queue->getParameterId());
    Vst::int32 offset = 0;
    Vst::ParamValue value = 0;
    if (parameter != nullptr && parameter->setting() &&
        queue->getPoint(queue->getPointCount() - 1, offset, value) == Vst::kResultOk)
    {
      controller().setParamNormalized(parameter->id, value);
    }
  }
}

void EffectInstance::Process(std::size_t frames, std::span<const double* const> inputs,
                             std::span<const double* const> sidechain, std::span<double* const> outputs)
{
  // The channel counts must match the chosen plan exactly, because the copies below trust them. A
  // block may be shorter than the maximum, as the last one of a file often is.
  if (frames > max_frames || inputs.size() != static_cast<std::size_t>(chosen.channels) ||
      outputs.size() != static_cast<std::size_t>(chosen.channels) ||
      sidechain.size() != static_cast<std::size_t>(chosen.sidechain_channels))
  {
    throw HostError("A block that does not fit the instance's set-up");
  }
  output_changes->Clear();
  const auto channels = static_cast<std::size_t>(chosen.channels);
  Vst::tresult result = Vst::kResultOk;
  if (!single)
  {
    // Every slot first points at silence or scratch, then the used ones are overwritten, so no bus
    // is left with a stale pointer. Unused outputs all share one scratch buffer, whose content is
    // not read.
    std::fill(input_pointers.begin(), input_pointers.end(), silence.data());
    std::fill(output_pointers.begin(), output_pointers.end(), scratch.data());
    std::copy(inputs.begin(), inputs.end(), input_pointers.begin() + static_cast<std::ptrdiff_t>(main_input_first));
    if (sidechain_first)
    {
      std::copy(sidechain.begin(), sidechain.end(),
                input_pointers.begin() + static_cast<std::ptrdiff_t>(*sidechain_first));
    }
    std::copy(outputs.begin(), outputs.end(), output_pointers.begin() + static_cast<std::ptrdiff_t>(main_output_first));
    result = processing->Process(static_cast<Vst::int32>(frames), input_pointers, output_pointers, nullptr,
                                 output_changes.get());
  }
  else
  {
    std::fill(input_pointers32.begin(), input_pointers32.end(), silence32.data());
    std::fill(output_pointers32.begin(), output_pointers32.end(), scratch32.data());
    // Converts one channel into its own stretch of `input32` and returns where it starts.
    // Stretches are `max_frames` apart even for short blocks: with 512, slot 2 starts at 1024.
    const auto narrow = [&](const double* source, std::size_t slot)
    {
      float* target = input32.data() + slot * max_frames;
      std::transform(source, source + frames, target, [](double sample) { return static_cast<float>(sample); });
      return target;
    };
    for (std::size_t channel = 0; channel < channels; ++channel)
    {
      input_pointers32[main_input_first + channel] = narrow(inputs[channel], channel);
      output_pointers32[main_output_first + channel] = output32.data() + channel * max_frames;
    }
    // Sidechain channels take the slots after the main ones, as `input32` was sized for. The loop
    // does not run without a sidechain.
    for (std::size_t channel = 0; sidechain_first && channel < sidechain.size(); ++channel)
    {
      input_pointers32[*sidechain_first + channel] = narrow(sidechain[channel], channels + channel);
    }
    result = processing->Process(static_cast<Vst::int32>(frames), input_pointers32, output_pointers32, nullptr,
                                 output_changes.get());
    for (std::size_t channel = 0; channel < channels; ++channel)
    {
      const float* source = output32.data() + channel * max_frames;
      std::copy(source, source + frames, outputs[channel]);
    }
  }
  if (result != Vst::kResultOk)
  {
    throw HostError("The plug-in failed to process a block: result " + std::to_string(result));
  }
  PassOnReportedSettings();
}

std::vector<std::uint8_t> EffectInstance::State() const
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  Vst::tresult result = instance.component()->getState(stream.get());
  if (result == Vst::kNotImplemented)
  {
    // A fresh stream, so that nothing the component may have written before declining gets into
    // the controller's state.
    stream = MakeObject<MemoryStream>();
    result = controller().getState(stream.get());
  }
  if (result != Vst::kResultOk)
  {
    throw HostError("The plug-in did not give its state: result " + std::to_string(result));
  }
  return stream->bytes();
}
} // namespace Varo
