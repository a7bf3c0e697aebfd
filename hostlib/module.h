#pragma once

#include "hostlib/module_library.h"
#include "plugin/abi/iplugin_factory.h"
#include "plugin/abi/ptr.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace Varo
{
// A loaded VST 3 module and its factory, as a host holds them: loaded and
// started on construction, the factory released, the module stopped and
// unloaded on destruction. Every object created from it must be released
// before it goes; PluginInstance keeps its module alive for that reason.
class Module
{
public:
  // Loads the module at `path` (bundle folder or binary), calls its entry
  // function and takes its factory. Throws HostError.
  explicit Module(const std::filesystem::path& path);

  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  Vst::IPluginFactory* factory() const { return plugin_factory.get(); }
  const std::filesystem::path& binary_path() const { return library.binary_path(); }

  // An exported function of the module's binary, or none.
  ModuleLibrary::Function FindFunction(const char* name) const { return library.FindFunction(name); }

  // The factory's records. Throw HostError when the factory refuses.
  Vst::PFactoryInfo FactoryInfo() const;
  std::vector<Vst::PClassInfo> Classes() const;

  // The ID of the first class of `category`. Throws HostError when there is none.
  Vst::Uid FindClass(std::string_view category) const;

  // A new object of class `class_id`, asked for as `Interface`. Throws HostError.
  template <typename Interface>
  Ptr<Interface> CreateInstance(const Vst::Uid& class_id) const
  {
    return Ptr<Interface>::adopt(static_cast<Interface*>(CreateObject(class_id, Interface::iid)));
  }

private:
  void* CreateObject(const Vst::Uid& class_id, const Vst::Uid& interface_id) const;

  ModuleLibrary library;
  Ptr<Vst::IPluginFactory> plugin_factory;
};
} // namespace Varo
