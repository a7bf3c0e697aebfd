#pragma once

#include "tools/hostlib/module.h"
#include "tools/hostlib/mono_processing.h"
#include "tools/hostlib/parameter_changes.h"
#include "tools/hostlib/plugin_instance.h"
#include "tools/varo_render/parameter_options.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Varo
{
// The settings every instance of a render starts from.
struct PluginSettings
{
  // A saved state to restore first, or empty for the plug-in's defaults.
  std::vector<std::uint8_t> state;
  // Plain values in kParameterOptions order that override the state.
  std::array<std::optional<double>, kParameterCount> values{};
  bool bypass = false;
};

// One instance of the plug-in processing one mono channel, driven as a host
// drives it: initialised, set up and activated, the state restored through
// the controller, and the settings sent as parameter changes with the first
// block (and shown to the controller with setParamNormalized).
class ExpanderInstance
{
public:
  // Throws HostError when the plug-in refuses a step, UserError when a value
  // lies outside the plug-in's range or the plug-in refuses the state.
  ExpanderInstance(std::shared_ptr<const Module> module, const ProcessingSetup& setup, const PluginSettings& settings);

  // One block of at most the set-up's maximum. Throws HostError when the
  // plug-in fails it.
  void Process(std::span<const double> input, std::span<double> output);

  // The controller's state as it stands.
  std::vector<std::uint8_t> State() const;

private:
  void ApplySettings(const PluginSettings& settings);

  PluginInstance instance;
  MonoProcessing processing;
  Ptr<ParameterChanges> first_block_changes;
  bool first_block = true;
  // Blocks in single precision, converted at this edge.
  std::vector<float> single_input;
  std::vector<float> single_output;
};
} // namespace Varo
