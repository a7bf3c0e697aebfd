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

PluginFactory* MakeFactory()
{
  PluginFactory* factory = nullptr;
  try
  {
    factory = new PluginFactory(FactoryRecord(Facts::VaroGate));
    factory->RegisterClass(ClassRecord(Facts::VaroGate), CreateGate, nullptr);
    return factory;
  }
  catch (const std::exception&)
  {
    if (factory != nullptr)
    {
      factory->release();
    }
    return nullptr;
  }
}
} // namespace

Vst::IPluginFactory* GetModuleFactory()
{
  return SharedModuleFactory(MakeFactory);
}
} // namespace Varo
