/*
 * Fills the factory and class records that hosts read, and keeps the module down to one live
 * factory. The shared pointer holds no reference of its own: callers own the references, and the
 * on_destroy hook clears the pointer when the factory goes.
 */
#include "host/factory_records.h"

#include "host/vst3/text.h"

#include <algorithm>

namespace Varo
{
namespace
{
PluginFactory* module_factory = nullptr;

void ForgetFactory(PluginFactory* factory)
{
  // The comparison keeps a different factory from clearing the pointer to the current one.
  if (module_factory == factory)
  {
    module_factory = nullptr;
  }
}
} // namespace

Vst::PFactoryInfo VendorRecord()
{
  Vst::PFactoryInfo info{};
  CopyText("Ketterwood", info.vendor);
  CopyText("https://www.ketterwood.com", info.url);
  CopyText("support@ketterwood.com", info.email);
  info.flags = Vst::kUnicode;
  return info;
}

Vst::PClassInfo2 EffectClassRecord(const Vst::Uid& class_id, std::string_view name, std::string_view subcategories,
                                   std::string_view version, std::string_view sdk_version)
{
  Vst::PClassInfo2 info{};
  std::copy(std::begin(class_id.bytes), std::end(class_id.bytes), info.cid);
  info.cardinality = Vst::kManyInstances;
  CopyText(Vst::kVstAudioEffectClass, info.category);
  CopyText(name, info.name);
  info.classFlags = Vst::kSimpleModeSupported;
  CopyText(subcategories, info.subCategories);
  // The temporary record lives until the end of this statement, so the text taken from it is still
  // valid while it is copied.
  CopyText(FieldText(VendorRecord().vendor), info.vendor);
  CopyText(version, info.version);
  CopyText(sdk_version, info.sdkVersion);
  return info;
}

Vst::IPluginFactory* SharedModuleFactory(PluginFactory* (*make)())
{
  if (module_factory != nullptr)
  {
    module_factory->addRef();
    return module_factory;
  }
  module_factory = make();
  // When `make` gives null, the pointer stays null and the next call tries again.
  if (module_factory != nullptr)
  {
    module_factory->on_destroy = ForgetFactory;
  }
  return module_factory;
}
} // namespace Varo
