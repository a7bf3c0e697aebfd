/*
 * Creates a plug-in object from a module and walks it through initialize and terminate. The
 * constructor collects the component and the interfaces it answers to; Initialize may then swap in
 * a controller of a separate class. Two flags record which steps succeeded, and Terminate undoes
 * just those, in reverse order.
 */
#include "hostlib/plugin_instance.h"

#include "hostlib/host_error.h"
#include "hostlib/uid_text.h"
#include "plugin/abi/iplugin_factory.h"

#include <string>
#include <utility>

namespace Varo
{
PluginInstance::PluginInstance(std::shared_ptr<const Module> module, const Vst::Uid& class_id)
  : module(std::move(module)), host(MakeObject<HostApplication>()),
    plugin_component(this->module->CreateInstance<Vst::IComponent>(class_id)),
    audio_processor(plugin_component.query<Vst::IAudioProcessor>()),
    edit_controller(plugin_component.query<Vst::IEditController>())
{
  // A throw here skips the destructor, but nothing is initialised yet, so releasing the members is
  // enough.
  if (!audio_processor)
  {
    throw HostError("Class " + UidText(class_id) + " of " + this->module->binary_path().string() +
                    " is no audio processor");
  }
}

PluginInstance::PluginInstance(std::shared_ptr<const Module> module)
  : PluginInstance(module, module->FindClass(Vst::kVstAudioEffectClass))
{
}

PluginInstance::~PluginInstance()
{
  // Runs while the interfaces are still held. The members then go in reverse order of declaration,
  // which leaves `module` until last.
  Terminate();
}

void PluginInstance::Initialize()
{
  const Vst::tresult result = plugin_component->initialize(host.get());
  if (result != Vst::kResultOk)
  {
    throw HostError("The component refused initialize: result " + std::to_string(result));
  }
  component_initialized = true;

  Vst::Uid controller_class{};
  if (plugin_component->getControllerClassId(controller_class) != Vst::kResultOk || controller_class == Vst::Uid{})
  {
    // The controller the constructor found, if any, stays in use and is initialised and terminated
    // as part of the component.
    return;
  }
  edit_controller = module->CreateInstance<Vst::IEditController>(controller_class);
  separate_controller = true;
  const Vst::tresult controller_result = edit_controller->initialize(host.get());
  if (controller_result != Vst::kResultOk)
  {
    throw HostError("The edit controller refused initialize: result " + std::to_string(controller_result));
  }
  controller_initialized = true;
}

void PluginInstance::Terminate()
{
  if (controller_initialized)
  {
    edit_controller->terminate();
    // Clearing the flag makes a repeated call harmless, such as the destructor's after an explicit
    // Terminate.
    controller_initialized = false;
  }
  if (component_initialized)
  {
    plugin_component->terminate();
    component_initialized = false;
  }
}
} // namespace Varo
