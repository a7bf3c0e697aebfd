/*
 * Answers the host's lifecycle, bus, state and edit calls for one plug-in. The initialize call
 * fills the bus and parameter lists and loads preset 0; terminate empties the lists and lets go of
 * the host's objects. A restore takes a mark, sets the values and compares with the mark, so that
 * the host is asked to read again only after a real change. Edits run the other way, from the
 * plug-in's editor through the base class to the host's component handler.
 */
#include "vst3_plugin.h"

#include "plugin_state.h"

#include "host/bus_arrangement.h"

#include <mutex>

namespace Varo
{
// The initializers depend on the order in which the members are declared: the plug-in comes first
// because the channel layout is read from it, and the pointer lists take their sizes from the
// channel lists before them.
Vst3Plugin::Vst3Plugin(std::unique_ptr<PluginBase> new_plugin)
  : plugin(std::move(new_plugin)), channel_io(plugin->ChannelIo()),
    inputs(static_cast<size_t>(channel_io.MaxInputs())), outputs(static_cast<size_t>(channel_io.MaxOutputs())),
    read_pointers(inputs.size()), write_pointers(outputs.size())
{
  plugin->SetHost(this);
}

Vst3Plugin::~Vst3Plugin()
{
  // The members are destroyed after this body, so the plug-in is still alive here and must stop
  // calling an object that is going away.
  plugin->SetHost(nullptr);
}

Vst::tresult Vst3Plugin::initialize(Vst::FUnknown* context)
{
  Vst::tresult result = Vst::kResultFalse;
  // A repeated call without terminate in between returns kResultFalse and does not add the buses a
  // second time.
  if (!initialized)
  {
    initialized = true;
    host_context = Ptr<Vst::FUnknown>::share(context);
    input_buses.push_back(Bus{"Main Input", Vst::kMono});
    output_buses.push_back(Bus{"Output", Vst::kMono});
    CreateParameterList();
    result = Vst::kResultOk;
  }
  RestorePreset(0);
  return result;
}

bool Vst3Plugin::RestorePreset(int index)
{
  // The mark, the restore and the comparison share one lock, so a change made by another restore
  // is not taken for this one's. The base class locks again on the same thread, which the
  // re-entrant mutex permits.
  std::lock_guard lock(plugin->Mutex());
  const RestoreMark mark = MarkBeforeRestore();
  const bool restored = plugin->RestorePreset(index);
  if (ChangedSince(mark))
  {
    ReportValuesChanged();
  }
  return restored;
}

Vst3Plugin::RestoreMark Vst3Plugin::MarkBeforeRestore() const
{
  return {plugin->RestoresThatChanged(), bypass.load()};
}

// The counter covers parameter values only, so bypass is compared separately. If the mark holds 3,
// a restore that alters a value makes it 4 and counts as a change; restoring identical values
// leaves it at 3.
bool Vst3Plugin::ChangedSince(const RestoreMark& mark) const
{
  return plugin->RestoresThatChanged() != mark.restores_that_changed || bypass.load() != mark.bypass;
}

void Vst3Plugin::ReportValuesChanged()
{
  if (component_handler)
  {
    component_handler->restartComponent(Vst::kParamValuesChanged);
  }
}

Vst::tresult Vst3Plugin::terminate()
{
  input_buses.clear();
  output_buses.clear();
  parameter_list.clear();
  host_context.reset();
  {
    // Restores and editor edits call the handler with this mutex held, so taking it here keeps the
    // handler from being released in the middle of such a call.
    std::lock_guard lock(plugin->Mutex());
    component_handler.reset();
    component_handler2.reset();
  }
  views.clear();
  initialized = false;
  return Vst::kResultOk;
}

Vst::tresult Vst3Plugin::getControllerClassId(Vst::TUID)
{
  return Vst::kNotImplemented;
}

Vst::tresult Vst3Plugin::setIoMode(Vst::IoMode)
{
  return Vst::kNotImplemented;
}

// Null stands for anything but an audio input or output; the callers turn it into a count of 0 or
// kResultFalse.
std::vector<Vst3Plugin::Bus>* Vst3Plugin::Buses(Vst::MediaType type, Vst::BusDirection direction)
{
  if (type != Vst::kAudio)
  {
    return nullptr;
  }
  if (direction == Vst::kInput)
  {
    return &input_buses;
  }
  return direction == Vst::kOutput ? &output_buses : nullptr;
}

Vst::int32 Vst3Plugin::getBusCount(Vst::MediaType type, Vst::BusDirection direction)
{
  const std::vector<Bus>* buses = Buses(type, direction);
  return buses == nullptr ? 0 : static_cast<Vst::int32>(buses->size());
}

Vst::tresult Vst3Plugin::getBusInfo(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                                    Vst::BusInfo& info)
{
  const std::vector<Bus>* buses = Buses(type, direction);
  // With the single bus that initialize adds, only index 0 passes. After terminate the lists are
  // empty and no index does.
  if (buses == nullptr || index < 0 || index >= static_cast<Vst::int32>(buses->size()))
  {
    return Vst::kResultFalse;
  }
  const Bus& bus = (*buses)[static_cast<size_t>(index)];
  info = AudioBusRecord(direction, bus.name, bus.arrangement, Vst::kMain, true);
  return Vst::kResultOk;
}

Vst::tresult Vst3Plugin::getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&)
{
  return Vst::kNotImplemented;
}

Vst::tresult Vst3Plugin::activateBus(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                                     Vst::TBool state)
{
  std::vector<Bus>* buses = Buses(type, direction);
  if (buses == nullptr || index < 0 || index >= static_cast<Vst::int32>(buses->size()))
  {
    return Vst::kResultFalse;
  }
  (*buses)[static_cast<size_t>(index)].active = state != 0;
  return Vst::kResultOk;
}

Vst::tresult Vst3Plugin::setActive(Vst::TBool state)
{
  plugin->OnActivate(state != 0);
  return Vst::kResultOk;
}

// The shared path of both state restores; they differ only in the reader passed in, and so in how
// a short stream is handled. The reader's result is returned even when values changed, since the
// parameters can be restored before reading the flag fails.
Vst::tresult Vst3Plugin::RestoreState(Vst::IBStream* state, StateReader read)
{
  if (state == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  Vst::tresult result = Vst::kResultOk;
  bool changed = false;
  {
    std::lock_guard lock(plugin->Mutex());
    const RestoreMark mark = MarkBeforeRestore();
    result = read(*plugin, bypass, *state);
    changed = ChangedSince(mark);
  }
  // Outside the mutex: the host reads every value again in this call, and the
  // audio thread need not wait for it.
  if (changed)
  {
    ReportValuesChanged();
  }
  return result;
}

Vst::tresult Vst3Plugin::SetControllerState(Vst::IBStream* state)
{
  return RestoreState(state, ReadPluginState);
}

Vst::tresult Vst3Plugin::GetControllerState(Vst::IBStream* state)
{
  if (state == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  return WritePluginState(*plugin, bypass, *state);
}

Vst::tresult Vst3Plugin::SetComponentState(Vst::IBStream* state)
{
  return RestoreState(state, ReadComponentState);
}

Vst::tresult Vst3Plugin::GetComponentState(Vst::IBStream* state)
{
  // Both halves save the same bytes, so either reader can take what the other half saved.
  return GetControllerState(state);
}

void Vst3Plugin::BeginEdit(int index)
{
  if (component_handler)
  {
    component_handler->beginEdit(static_cast<Vst::ParamID>(index));
  }
}

// SetParamFromEditor calls this with the plug-in mutex held, after the new value is stored.
void Vst3Plugin::PerformEdit(int index, double normalized)
{
  if (component_handler)
  {
    component_handler->performEdit(static_cast<Vst::ParamID>(index), normalized);
  }
}

void Vst3Plugin::EndEdit(int index)
{
  if (component_handler)
  {
    component_handler->endEdit(static_cast<Vst::ParamID>(index));
  }
}
} // namespace Varo
