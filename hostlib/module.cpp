/*
 * Turns a loaded module's C-style factory into calls that throw HostError instead of handing back
 * result codes. Construction loads the library first and then asks it for the factory, which the
 * other methods query afresh on each call without caching. Objects are created through an untyped
 * helper that the header's template casts to the interface asked for.
 */
#include "hostlib/module.h"

#include "hostlib/host_error.h"
#include "hostlib/uid_text.h"
#include "plugin/abi/abi_text.h"

#include <string>

namespace Varo
{
// The library is a member built before the body runs, so a throw from here still stops and closes
// the module. It is also declared ahead of the factory pointer and thus destroyed after it: the
// factory is released while its code is still loaded.
Module::Module(const std::filesystem::path& path) : library(path)
{
  const auto get_factory = reinterpret_cast<Vst::IPluginFactory* (*)()>(library.FindFunction("GetPluginFactory"));
  if (get_factory == nullptr)
  {
    throw HostError("The module " + binary_path().string() + " does not export GetPluginFactory");
  }
  plugin_factory = Ptr<Vst::IPluginFactory>::adopt(get_factory());
  if (!plugin_factory)
  {
    throw HostError("GetPluginFactory of " + binary_path().string() + " gave no factory");
  }
}

Vst::PFactoryInfo Module::FactoryInfo() const
{
  Vst::PFactoryInfo info{};
  const Vst::tresult result = plugin_factory->getFactoryInfo(&info);
  if (result != Vst::kResultOk)
  {
    throw HostError("getFactoryInfo of " + binary_path().string() + " failed: result " + std::to_string(result));
  }
  return info;
}

std::vector<Vst::PClassInfo> Module::Classes() const
{
  std::vector<Vst::PClassInfo> classes;
  const Vst::int32 count = plugin_factory->countClasses();
  for (Vst::int32 index = 0; index < count; ++index)
  {
    Vst::PClassInfo info{};
    const Vst::tresult result = plugin_factory->getClassInfo(index, &info);
    if (result != Vst::kResultOk)
    {
      throw HostError("getClassInfo(" + std::to_string(index) + ") of " + binary_path().string() + " failed: result " +
                      std::to_string(result));
    }
    classes.push_back(info);
  }
  return classes;
}

Vst::Uid Module::FindClass(std::string_view category) const
{
  // Every class record is read before the first comparison, so a record the factory refuses throws
  // even when an earlier class would have matched.
  for (const Vst::PClassInfo& info : Classes())
  {
    if (FieldText(info.category) == category)
    {
      return Vst::CopyUid(info.cid);
    }
  }
  throw HostError("The module " + binary_path().string() + " has no class of category \"" + std::string(category) +
                  "\"");
}

void* Module::CreateObject(const Vst::Uid& class_id, const Vst::Uid& interface_id) const
{
  void* object = nullptr;
  const Vst::tresult result = plugin_factory->createInstance(class_id, interface_id, &object);
  // A success code with a null object counts as a failure too, so callers never get null. The
  // pointer is only good for a cast to the interface that interface_id names.
  if (result != Vst::kResultOk || object == nullptr)
  {
    throw HostError("The factory of " + binary_path().string() + " did not create class " + UidText(class_id) +
                    " with interface " + UidText(interface_id) + ": result " + std::to_string(result));
  }
  return object;
}
} // namespace Varo
