#include "gate/binding/gate_plugin.h"
#include "host/factory_records.h"

#include <exception>

namespace Varo
{
namespace
{
constexpr Vst::Uid class_id = Vst::MakeUid(0xC5F5EF54, 0x1C944976, 0x846D117B, 0x56A46680);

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
    factory = new PluginFactory(VendorRecord());
    factory->RegisterClass(EffectClassRecord(class_id, "VaroGate", "Fx|Dynamics", VARO_VERSION, "VST 3.6.0"),
                           CreateGate, nullptr);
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
