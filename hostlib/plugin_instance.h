#pragma once

#include "hostlib/host_application.h"
#include "hostlib/module.h"
#include "plugin/abi/iaudio_processor.h"
#include "plugin/abi/icomponent.h"
#include "plugin/abi/iedit_controller.h"
#include "plugin/abi/ptr.h"

#include <memory>

namespace Varo
{
// One plug-in object as a host holds it: the component, its audio-processor
// side and its edit controller. The controller is the component itself when
// it answers IEditController (a single-component effect, which answers
// kNotImplemented to getControllerClassId); a separate controller class named
// by getControllerClassId is created and initialised by Initialize instead.
class PluginInstance
{
public:
  // Creates class `class_id` of `module`. Throws HostError when the factory
  // refuses, or when the object is no audio processor.
  PluginInstance(std::shared_ptr<const Module> module, const Vst::Uid& class_id);
  // Creates the module's first class of category "Audio Module Class".
  explicit PluginInstance(std::shared_ptr<const Module> module);
  // Terminates what Initialize started, then releases every interface
  // before the module may go.
  ~PluginInstance();

  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  // Initialises the component with the host context, then a separate
  // controller if the component names one. Throws HostError when a step is
  // refused; what was initialised stays so until Terminate.
  void Initialize();
  // Terminates the separate controller and then the component, as far as
  // Initialize got; the answers are not looked at.
  void Terminate();

  Vst::IComponent* component() const { return plugin_component.get(); }
  Vst::IAudioProcessor* processor() const { return audio_processor.get(); }
  // None when the plug-in has no edit controller.
  Vst::IEditController* controller() const { return edit_controller.get(); }
  bool has_separate_controller() const { return separate_controller; }
  HostApplication* host_context() const { return host.get(); }

private:
  std::shared_ptr<const Module> module;
  Ptr<HostApplication> host;
  Ptr<Vst::IComponent> plugin_component;
  Ptr<Vst::IAudioProcessor> audio_processor;
  Ptr<Vst::IEditController> edit_controller;
  bool separate_controller = false;
  bool component_initialized = false;
  bool controller_initialized = false;
};
} // namespace Varo
