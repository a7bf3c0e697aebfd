/*
 * Gives the host VaroGate's factory through SharedModuleFactory, with a creation function that
 * answers null when construction throws a standard exception.
 */
#include "gate/binding/gate_plugin.h"

#include "VaroGate/module_facts.h"
#include "host/shared_factory.h"

#include <exception>

namespace Varo
{
namespace
{
Vst::FUnknown* CreateGate(void*)
{
  try
  {
    Vst::IAudioProcessor* processor = new GatePlugin();
    return processor;
  }
  catch (const std::exception&)
  {
    return nullptr;
  }
}
} // namespace

Vst::IPluginFactory* GetModuleFactory()
{
  return SharedModuleFactory(Facts::VaroGate, CreateGate);
}
} // namespace Varo
