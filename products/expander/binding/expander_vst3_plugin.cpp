/*
 * Ties the plug-in to the host's component life cycle: set-up and termination, activation, preset
 * and state restores, and edits passed on to the host. A restore takes a mark under the plug-in
 * mutex, runs, and compares afterwards, so the host is told to read the values again only when
 * something changed.
 */
#include "products/expander/binding/expander_vst3_plugin.h"

#include "products/expander/binding/expander_plugin_state.h"

#include <mutex>

namespace Varo
{
namespace
{
// Made by initialize: active once the host activates them.
constexpr BusDescription main_input{"Main Input", Vst::kMain, Vst::kMono, true};
constexpr BusDescription main_output{"Output", Vst::kMain, Vst::kMono, true};
} // namespace

// Later members are sized from earlier ones, so the class must declare them in this order. For the
// text "1-1 2-2" both sides get two channels.
Vst3Plugin::Vst3Plugin(std::unique_ptr<PluginBase> new_plugin)
  : plugin(std::move(new_plugin)), channel_io(plugin->ChannelIo()), inputs(static_cast<size_t>(channel_io.MaxInputs())),
    outputs(static_cast<size_t>(channel_io.MaxOutputs())), read_pointers(inputs.size()), write_pointers(outputs.size())
{
  plugin->SetHost(this);
}

Vst3Plugin::~Vst3Plugin()
{
  plugin->SetHost(nullptr);
}

Vst::tresult Vst3Plugin::initialize(Vst::FUnknown* context)
{
  Vst::tresult result = Vst::kResultFalse;
  // A second call without terminate in between adds no further buses or parameters and returns
  // kResultFalse, though preset 0 is restored either way.
  if (!initialized)
  {
    initialized = true;
    host_context = Ptr<Vst::FUnknown>::share(context);
    buses.Add(Vst::kInput, main_input, false);
    buses.Add(Vst::kOutput, main_output, false);
    CreateParameterList();
    result = Vst::kResultOk;
  }
  RestorePreset(0);
  return result;
}

bool Vst3Plugin::RestorePreset(int index)
{
  // process reaches this with the mutex already held, so the mutex has to let its owner lock it
  // again.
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

bool Vst3Plugin::ChangedSince(const RestoreMark& mark) const
{
  // Bypass is compared on its own because it lives in this object, outside the plug-in's count.
  return plugin->RestoresThatChanged() != mark.restores_that_changed || bypass.load() != mark.bypass;
}

void Vst3Plugin::ReportValuesChanged()
{
  host.Restart(Vst::kParamValuesChanged);
}

Vst::tresult Vst3Plugin::terminate()
{
  buses.Clear();
  parameter_list.clear();
  host_context.reset();
  {
    // Keeps the handler from going away while a preset restore on the audio thread is calling it.
    std::lock_guard lock(plugin->Mutex());
    host.Reset();
    component_handler2.reset();
  }
  views.clear();
  initialized = false;
  return Vst::kResultOk;
}

Vst::tresult Vst3Plugin::setActive(Vst::TBool state)
{
  plugin->OnActivate(state != 0);
  return Vst::kResultOk;
}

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
    // Also after a kResultFalse, since ReadPluginState may have set parameters before it missed
    // the flag.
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
  return GetControllerState(state);
}

void Vst3Plugin::BeginEdit(int index)
{
  // The parameter's index is its id for the host, as in CreateParameterList.
  host.BeginEdit(static_cast<Vst::ParamID>(index));
}

void Vst3Plugin::PerformEdit(int index, double normalized)
{
  host.PerformEdit(static_cast<Vst::ParamID>(index), normalized);
}

void Vst3Plugin::EndEdit(int index)
{
  host.EndEdit(static_cast<Vst::ParamID>(index));
}
} // namespace Varo
