/*
 * Hands the host one plug-in factory and builds expander instances through it. The first call to
 * GetModuleFactory creates the factory and registers the creation function; later calls add a
 * reference to the same object. A standard exception during creation becomes a null result, so it
 * does not cross into the host.
 */
#include "host/plugin_factory.h"
#include "vst3_plugin.h"

#include "VaroExpander/module_facts.h"
#include "expander/varo_expander.h"
#include "host/platform/module_resources.h"

#include <exception>
#include <memory>
#include <mutex>

namespace Varo
{
namespace
{
PluginFactory* module_factory = nullptr;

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
  // Once the pointer is cleared, the next GetModuleFactory call builds a new factory instead of
  // handing out a destroyed one.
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
    module_factory = new PluginFactory(FactoryRecord(Facts::VaroExpander));
    module_factory->on_destroy = ForgetFactory;
    module_factory->RegisterClass(ClassRecord(Facts::VaroExpander), CreateVaroExpander, nullptr);
  }
  catch (const std::exception&)
  {
    return nullptr;
  }
  return module_factory;
}
} // namespace Varo
