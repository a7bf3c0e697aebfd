#include "products/expander/binding/expander_vst3_plugin.h"

#include "VaroExpander/module_facts.h"
#include "plugin/binding/shared_factory.h"
#include "plugin/platform/module_resources.h"
#include "products/expander/chain/varo_expander.h"

#include <memory>
#include <mutex>

namespace Varo
{
namespace
{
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
  Vst::IAudioProcessor* processor = new Vst3Plugin(std::make_unique<VaroExpander>(ModuleResources()));
  return processor;
}
} // namespace

Vst::IPluginFactory* GetModuleFactory()
{
  return SharedModuleFactory(Facts::VaroExpander, CreateVaroExpander);
}
} // namespace Varo
