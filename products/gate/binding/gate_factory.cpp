/*
 * Gives the host the module's class factory, which makes gates through CreateGate.
 */
#include "products/gate/binding/gate_plugin.h"

#include "VaroGate/module_facts.h"
#include "plugin/binding/shared_factory.h"

namespace Varo
{
namespace
{
Vst::FUnknown* CreateGate(void*)
{
  // The named base decides which FUnknown the caller receives, along with ownership of the new
  // object.
  Vst::IAudioProcessor* processor = new GatePlugin();
  return processor;
}
} // namespace

Vst::IPluginFactory* GetModuleFactory()
{
  return SharedModuleFactory(Facts::VaroGate, CreateGate);
}
} // namespace Varo
