#pragma once

#include "hostlib/audio_processing.h"
#include "hostlib/component_handler.h"
#include "hostlib/memory_stream.h"
#include "hostlib/module.h"
#include "hostlib/parameter_changes.h"
#include "hostlib/parameter_list.h"
#include "hostlib/plugin_instance.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Varo
{
struct ParameterValue
{
  Vst::ParamID id;
  Vst::ParamValue normalized;
};

// A value the user did not set but an option implies, and that option.
struct ImpliedValue
{
  Vst::ParamID id;
  std::string option;
};

// The states a preset file holds, restored as a host restores a preset.
struct PresetStates
{
  // Its "Comp" chunk, for the component's setState and the controller's setComponentState.
  std::vector<std::uint8_t> component;
  // Its "Cont" chunk, for the controller's setState, if it has one.
  std::optional<std::vector<std::uint8_t>> controller;
};

// The settings every instance of a render starts from.
struct EffectSettings
{
  // A saved state to restore first, or empty for the plug-in's defaults.
  std::vector<std::uint8_t> state;
  // Its file, for messages.
  std::string state_name;
  // A preset file's states to restore first instead.
  std::optional<PresetStates> preset;
  // A factory program to select first instead: its program-change parameter's value.
  std::optional<ParameterValue> program;
  // The preset or program, for messages: "the preset file Kick.vstpreset".
  std::string preset_name;
  // Values that override the state, in order.
  std::vector<ParameterValue> values;
  // Which of them an option implied, for the report.
  std::vector<ImpliedValue> implied;
};

// The channels asked of the plug-in's buses: as many on the main input as on
// the main output, and on the first auxiliary input when there is a sidechain.
struct ChannelPlan
{
  int channels = 1;
  // 0: the auxiliary input stays inactive.
  int sidechain_channels = 0;
};

// One instance of a plug-in driven as a host drives it: initialised with a
// component handler, the buses arranged after the first plan it takes, set
// up and activated; the state restored (into the component, then the
// controller with setComponentState; into the controller when the component
// keeps none), or the preset file (its component state into the component
// and with setComponentState into the controller, then its controller state
// into the controller), or the factory program selected by its parameter in a
// block of its own; then the values shown to the controller and handed to the
// processor in a block of no frames, so that they win over the state, preset
// or program; restarted when that changes its latency.
class EffectInstance
{
public:
  // Tries the plans in order. Throws UserError when the plug-in takes none
  // of them or refuses the state, HostError when it refuses another step.
  EffectInstance(std::shared_ptr<const Module> module, const ProcessingSetup& setup, std::span<const ChannelPlan> plans,
                 const EffectSettings& settings);

  const ChannelPlan& plan() const { return chosen; }
  Vst::uint32 latency() const { return processing->latency(); }
  Vst::IEditController& controller() const { return *instance.controller(); }
  const ParameterList& parameters() const { return parameter_list; }

  // One block of at most the set-up's maximum: a channel pointer for each
  // channel of the plan and of its sidechain. Throws HostError when the
  // plug-in fails it.
  void Process(std::size_t frames, std::span<const double* const> inputs, std::span<const double* const> sidechain,
               std::span<double* const> outputs);

  // What the plug-in reported in the last block's output parameter changes.
  // Values of settings (not meters) are passed on to the controller, as a
  // host does, so that State and the controller see what the plug-in changed.
  Vst::IParameterChanges& reported() const { return *output_changes; }

  // The plug-in's state as it stands: the component's, or the controller's
  // when the component keeps none.
  std::vector<std::uint8_t> State() const;

private:
  void Arrange(std::span<const ChannelPlan> plans);
  void Restore(const EffectSettings& settings);
  void RestoreState(const EffectSettings& settings);
  void RestorePreset(const PresetStates& preset, const std::string& name);
  // Whether the component takes `stream`, a state that changed nothing of
  // the state in force: it holds that state's values, or it was passed over.
  bool TakesUnchangingState(MemoryStream& stream, const std::vector<std::uint8_t>& before);
  // Hands `changes` to the processor in a block of no frames.
  Vst::tresult HandOver(ParameterChanges& changes);
  void PassOnReportedSettings();

  PluginInstance instance;
  Ptr<ComponentHandler> handler;
  ParameterList parameter_list;
  ChannelPlan chosen;
  std::optional<BusPlan> bus_plan;
  std::unique_ptr<AudioProcessing> processing;
  Ptr<ParameterChanges> output_changes;
  bool single = false;
  std::size_t max_frames = 0;
  // Buses the render does not use get silence in and a scratch buffer out.
  std::vector<double> silence;
  std::vector<double> scratch;
  std::vector<float> silence32;
  std::vector<float> scratch32;
  // Single precision: the blocks converted at this edge, channel after channel.
  std::vector<float> input32;
  std::vector<float> output32;
  std::vector<const double*> input_pointers;
  std::vector<double*> output_pointers;
  std::vector<const float*> input_pointers32;
  std::vector<float*> output_pointers32;
  // Where the used channels sit among all the bus channels.
  std::size_t main_input_first = 0;
  std::optional<std::size_t> sidechain_first;
  std::size_t main_output_first = 0;
};
} // namespace Varo
