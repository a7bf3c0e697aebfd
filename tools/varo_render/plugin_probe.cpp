/*
 * Picks the module's first audio effect class, starts an instance and reads its parameters and
 * buses once, at construction.
 */
#include "tools/varo_render/plugin_probe.h"

#include "hostlib/host_error.h"
#include "hostlib/uid_text.h"
#include "plugin/abi/abi_text.h"

namespace Varo
{
PluginProbe::PluginProbe(std::shared_ptr<const Module> module) : instance(module)
{
  for (const Vst::PClassInfo& info : module->Classes())
  {
    if (FieldText(info.category) == Vst::kVstAudioEffectClass)
    {
      class_name = std::string(FieldText(info.name));
      class_id_text = ClassIdText(Vst::CopyUid(info.cid));
      break;
    }
  }
  vendor_name = std::string(FieldText(module->FactoryInfo().vendor));
  instance.Initialize();
  // The parameter list below is built from a dereferenced controller, so an effect without one has
  // to end construction here.
  if (instance.controller() == nullptr)
  {
    throw HostError("The plug-in has no edit controller to take its settings");
  }
  // Both reads follow Initialize() because they ask the started instance's controller and
  // component.
  parameter_list = std::make_unique<ParameterList>(*instance.controller());
  bus_layout = ReadBusLayout(*instance.component());
}
} // namespace Varo
