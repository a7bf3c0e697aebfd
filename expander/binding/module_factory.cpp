#include "host/plugin_factory.h"
#include "vst3_plugin.h"

#include "host/platform/module_resources.h"
#include "host/vst3/text.h"
#include "expander/varo_expander.h"

#include <exception>
#include <memory>
#include <mutex>

namespace Varo
{
namespace
{
// F2AEE70D-00DE-4F4E, then the maker's code "Ktwd" and the plug-in's code "n3l3".
constexpr Vst::Uid class_id = Vst::MakeUid(0xF2AEE70D, 0x00DE4F4E, 0x4B747764, 0x6E336C33);

PluginFactory* module_factory = nullptr;

const Vst::PFactoryInfo& FactoryInfo()
{
  static const Vst::PFactoryInfo info = [] {
    Vst::PFactoryInfo filled{};
    CopyText("Ketterwood", filled.vendor);
    CopyText("https://www.ketterwood.com", filled.url);
    CopyText("support@ketterwood.com", filled.email);
    filled.flags = Vst::kUnicode;
    return filled;
  }();
  return info;
}

const Vst::PClassInfo2& ClassInfo()
{
  static const Vst::PClassInfo2 info = [] {
    Vst::PClassInfo2 filled{};
    std::copy(std::begin(class_id.bytes), std::end(class_id.bytes), filled.cid);
    filled.cardinality = Vst::kManyInstances;
    CopyText(Vst::kVstAudioEffectClass, filled.category);
    CopyText("VaroExpander", filled.name);
    filled.classFlags = Vst::kSimpleModeSupported;
    CopyText("Fx|Dynamics", filled.subCategories);
    CopyText("1.0.1", filled.version);
    CopyText("VST 3.6.0", filled.sdkVersion);
    return filled;
  }();
  return info;
}

// Construction fills the editor's shared image cache, so two instances are
// never built at the same time.
std::mutex& CreationLock()
{
  static std::mutex lock;
  return lock;
}

Vst::FUnknown* CreateVaroExpander(void*)
{
  std::lock_guard lock(CreationLock());
  try
  {
    Vst::IAudioProcessor* processor = new Vst3Plugin(std::make_unique<VaroExpander>(ModuleResources()));
    return processor;
  }
  catch (const std::exception&)
  {
    return nullptr;
  }
}

void ForgetFactory(PluginFactory* factory)
{
  if (module_factory == factory)
  {
    module_factory = nullptr;
  }
}
} // namespace

Vst::IPluginFactory* GetModuleFactory()
{
  if (module_factory != nullptr)
  {
    module_factory->addRef();
    return module_factory;
  }
  try
  {
    module_factory = new PluginFactory(FactoryInfo());
    module_factory->on_destroy = ForgetFactory;
    module_factory->RegisterClass(ClassInfo(), CreateVaroExpander, nullptr);
  }
  catch (const std::exception&)
  {
    return nullptr;
  }
  return module_factory;
}
} // namespace Varo
