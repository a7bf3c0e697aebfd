/*
 * Sets up the gate's parameters and buses, reports its latency, and saves and restores its state.
 * The settings are held twice: as plain values in component_values, for the processor and the
 * saved state, and as normalised ones in controller_values, for the host and the editor. Restore
 * writes both, along with the lookahead behind the latency, and then tells the host what changed.
 * Its generation count is how the audio thread learns of new values without waiting, so the order
 * of steps there matters. Editor settings travel in a separate controller state.
 */
#include "gate/binding/gate_plugin.h"

#include "gate/gate_state.h"
#include "host/bus_arrangement.h"
#include "host/stream_bytes.h"
#include "host/vst3/text.h"

namespace Varo
{
namespace
{
constexpr Vst::SpeakerArrangement supported[] = {Vst::kMono, Vst::kStereo};

// The source keeps only a reference to the stream, so it must not outlive the call that reads from
// it.
ByteSource SourceOf(Vst::IBStream& stream)
{
  return [&stream](std::uint8_t* buffer, std::size_t count) { return ReadStream(stream, buffer, count); };
}
} // namespace

GatePlugin::GatePlugin() : audio_values(DefaultControlValues())
{
  for (int id = 0; id < gate_control_count; ++id)
  {
    const GateParameter& parameter = GateParameters()[static_cast<std::size_t>(id)];
    // Plain on the component side, normalised on the controller side; mixing the two up would
    // still compile, as both are doubles.
    component_values[static_cast<std::size_t>(id)] = parameter.default_value;
    controller_values[static_cast<std::size_t>(id)] = parameter.normalized(parameter.default_value);
  }
  for (std::size_t meter = 0; meter < meter_values.size(); ++meter)
  {
    const GateParameter& parameter = *FindGateParameter(GateMeterId(meter));
    meter_values[meter] = parameter.normalized(parameter.default_value);
  }
  // The order of this loop becomes the index order that getParameterInfo serves.
  for (const GateParameter& parameter : GateParameters())
  {
    Vst::ParameterInfo info{};
    info.id = parameter.id;
    WidenText(parameter.name, info.title);
    WidenText(parameter.name, info.shortTitle);
    WidenText(parameter.unit, info.units);
    info.stepCount = parameter.step_count();
    info.defaultNormalizedValue = parameter.normalized(parameter.default_value);
    info.unitId = 0;
    info.flags = (parameter.automatable ? Vst::kCanAutomate : 0) | (parameter.read_only ? Vst::kIsReadOnly : 0) |
                 (parameter.is_list() ? Vst::kIsList : 0) | (parameter.bypass ? Vst::kIsBypass : 0);
    parameter_list.push_back(info);
  }
}

GatePlugin::~GatePlugin() = default;

Vst::tresult GatePlugin::initialize(Vst::FUnknown* context)
{
  // A second initialize without a terminate between them is refused, and the first context is
  // kept.
  if (initialized)
  {
    return Vst::kResultFalse;
  }
  initialized = true;
  host_context = Ptr<Vst::FUnknown>::share(context);
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::terminate()
{
  // Lets go of the host's objects here rather than in the destructor, as the host may end its side
  // while still holding the plug-in. Clearing initialized permits a later initialize.
  host_context.reset();
  component_handler.reset();
  initialized = false;
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::getControllerClassId(Vst::TUID)
{
  // The controller is this same object, so there is no separate class to name.
  return Vst::kNotImplemented;
}

Vst::tresult GatePlugin::setIoMode(Vst::IoMode)
{
  return Vst::kNotImplemented;
}

Vst::int32 GatePlugin::getBusCount(Vst::MediaType type, Vst::BusDirection direction)
{
  if (type != Vst::kAudio)
  {
    return 0;
  }
  // Two inputs, main and sidechain, and one output. An unknown direction has no buses, which makes
  // the index checks built on this count fail for it.
  return direction == Vst::kInput ? 2 : direction == Vst::kOutput ? 1 : 0;
}

Vst::tresult GatePlugin::getBusInfo(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                                    Vst::BusInfo& info)
{
  // Covers type and direction as well as index: for anything but audio the count is 0, so no index
  // passes.
  if (index < 0 || index >= getBusCount(type, direction))
  {
    return Vst::kResultFalse;
  }
  if (direction == Vst::kOutput)
  {
    info = AudioBusRecord(direction, "Output", main_arrangement, Vst::kMain, true);
  }
  else if (index == 0)
  {
    info = AudioBusRecord(direction, "Input", main_arrangement, Vst::kMain, true);
  }
  else
  {
    // The sidechain is an auxiliary bus and starts inactive, in step with sidechain_active.
    info = AudioBusRecord(direction, "Sidechain", sidechain_arrangement, Vst::kAux, false);
  }
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&)
{
  return Vst::kNotImplemented;
}

Vst::tresult GatePlugin::activateBus(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                                     Vst::TBool state)
{
  if (index < 0 || index >= getBusCount(type, direction))
  {
    return Vst::kResultFalse;
  }
  std::atomic<bool>& active = direction == Vst::kOutput ? main_output_active
                              : index == 0              ? main_input_active
                                                        : sidechain_active;
  active = state != 0;
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::setActive(Vst::TBool state)
{
  // While piece_size is still 0, its starting value, there is nothing to prepare and the call
  // simply succeeds. Deactivating does no work.
  if (state != 0 && piece_size > 0)
  {
    try
    {
      Prepare();
    }
    catch (const std::exception&)
    {
      return Vst::kInternalError;
    }
  }
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::setBusArrangements(Vst::SpeakerArrangement* inputs, Vst::int32 input_count,
                                            Vst::SpeakerArrangement* outputs, Vst::int32 output_count)
{
  if (inputs == nullptr || outputs == nullptr || input_count < 1 || output_count < 1)
  {
    return Vst::kResultFalse;
  }
  // The main buses follow the input; a host that offers only the main input
  // keeps the sidechain as it is.
  const Vst::SpeakerArrangement main = NearestArrangement(inputs[0], supported);
  const Vst::SpeakerArrangement key = input_count > 1 ? NearestArrangement(inputs[1], supported)
                                                      : sidechain_arrangement;
  // True only if the request can be met exactly. Mono in with stereo out, for example, makes main
  // mono; the output then differs from it, so the answer is kResultFalse.
  const bool taken = main == inputs[0] && outputs[0] == main && output_count == 1 && input_count <= 2 &&
                     (input_count < 2 || key == inputs[1]);
  // Kept even when the request is refused: the host can then ask getBusArrangement for the nearest
  // layout and offer that. In the mono and stereo example it would find mono on both main buses.
  main_arrangement = main;
  sidechain_arrangement = key;
  return taken ? Vst::kResultOk : Vst::kResultFalse;
}

Vst::tresult GatePlugin::getBusArrangement(Vst::BusDirection direction, Vst::int32 index,
                                           Vst::SpeakerArrangement& arrangement)
{
  if (index < 0 || index >= getBusCount(Vst::kAudio, direction))
  {
    return Vst::kResultFalse;
  }
  // Input 1 is the sidechain; input 0 and the output share one arrangement, so they can't drift
  // apart.
  arrangement = direction == Vst::kInput && index == 1 ? sidechain_arrangement : main_arrangement;
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::canProcessSampleSize(Vst::int32 size)
{
  return size == Vst::kSample32 || size == Vst::kSample64 ? Vst::kResultOk : Vst::kResultFalse;
}

Vst::int32 GatePlugin::LatencyFor(double lookahead_ms) const
{
  return static_cast<Vst::int32>(GateChain::latency_samples(lookahead_ms, setup.sampleRate));
}

Vst::uint32 GatePlugin::getLatencySamples()
{
  return static_cast<Vst::uint32>(LatencyFor(latency_lookahead_ms.load()));
}

Vst::uint32 GatePlugin::getTailSamples()
{
  // The delayed input still comes out after the input ends.
  return getLatencySamples();
}

Vst::tresult GatePlugin::setProcessing(Vst::TBool)
{
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::Restore(Vst::IBStream* state)
{
  if (state == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  // The whole state is read before anything is written, so a stream that holds none leaves every
  // setting as it was.
  const std::optional<GateControlValues> values = ReadGateState(SourceOf(*state));
  if (!values)
  {
    return Vst::kResultFalse;
  }
  Vst::int32 flags = 0;
  {
    // Keeps two restores from interleaving their steps of the count, and keeps GetComponentState
    // from saving a half-written set.
    std::lock_guard lock(restore_lock);
    const Vst::int32 latency_before = static_cast<Vst::int32>(getLatencySamples());
    // Makes the count odd while values are being written. From 4 it goes to 5 here and to 6 after
    // the loop: a block that meets 5 leaves the values for later, and one that meets 6 after last
    // taking 4 copies them in.
    restore_generation.fetch_add(1, std::memory_order_acq_rel);
    for (std::size_t id = 0; id < values->size(); ++id)
    {
      // Release order ties each value to the odd count before it: a reader that loads a new value
      // with acquire order also sees a count of at least 5, and so can tell that its copy is
      // mixed.
      component_values[id].store((*values)[id], std::memory_order_release);
    }
    // Release order makes the values visible before the even count, so a reader that acquires 6
    // finds all of them.
    restore_generation.fetch_add(1, std::memory_order_release);
    latency_lookahead_ms = (*values)[gate_lookahead];
    for (std::size_t id = 0; id < values->size(); ++id)
    {
      const double normalized = GateParameters()[id].normalized((*values)[id]);
      // exchange returns the old value, so the flag is raised only by a real change, and restoring
      // the same state again doesn't trouble the host.
      if (controller_values[id].exchange(normalized) != normalized)
      {
        flags |= Vst::kParamValuesChanged;
      }
    }
    if (static_cast<Vst::int32>(getLatencySamples()) != latency_before)
    {
      flags |= Vst::kLatencyChanged;
    }
  }
  // Outside the lock on purpose: the host may call back from restartComponent, and a
  // GetComponentState on this thread would then block for good on restore_lock, which isn't
  // re-entrant.
  if (flags != 0 && component_handler)
  {
    component_handler->restartComponent(flags);
  }
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::SetComponentState(Vst::IBStream* state)
{
  return Restore(state);
}

// The edit controller's call, given the component's bytes, whereas the capitalised one is the
// component's own. If both come with the same state, the second finds nothing changed and asks for
// no restart.
Vst::tresult GatePlugin::setComponentState(Vst::IBStream* state)
{
  return Restore(state);
}

Vst::tresult GatePlugin::GetComponentState(Vst::IBStream* state)
{
  if (state == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  GateControlValues values{};
  {
    // Shuts out a restore but not the audio thread, which publishes without locking, so values
    // from neighbouring moments can meet in one save. The mutex already orders these loads against
    // Restore, so relaxed ones are enough.
    std::lock_guard lock(restore_lock);
    for (std::size_t id = 0; id < values.size(); ++id)
    {
      values[id] = component_values[id].load(std::memory_order_relaxed);
    }
  }
  // Written after the lock is released, so a slow host stream doesn't hold up a restore.
  return WriteStream(*state, GateStateBytes(values)) ? Vst::kResultOk : Vst::kResultFalse;
}

Vst::tresult GatePlugin::SetControllerState(Vst::IBStream* state)
{
  if (state == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  const std::optional<GateEditorState> restored = ReadGateEditorState(SourceOf(*state));
  // A stream without a readable editor state leaves the current one, and whether a scale counts as
  // chosen, untouched.
  if (!restored)
  {
    return Vst::kResultFalse;
  }
  editor_state = *restored;
  // From here SavedScale reports the restored scale instead of an empty answer.
  editor_link.ScaleRestored();
  return Vst::kResultOk;
}

Vst::tresult GatePlugin::GetControllerState(Vst::IBStream* state)
{
  if (state == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  return WriteStream(*state, GateEditorStateBytes(editor_state)) ? Vst::kResultOk : Vst::kResultFalse;
}
} // namespace Varo
