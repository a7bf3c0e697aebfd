#pragma once

#include "plugin/abi/icomponent.h"
#include "plugin/abi/iplugin_factory.h"
#include "plugin/abi/ptr.h"

#include <memory>
#include <string>

namespace Varo
{
// A VST 3 module loaded as a Linux host loads it: dlopen, ModuleEntry and
// GetPluginFactory; the factory is released, ModuleExit called and the
// library closed when this object goes. Instances made from it must go first.
class LoadedModule
{
public:
  // Null, with the reason in `error`, when the module or an entry is missing.
  static std::unique_ptr<LoadedModule> Load(const std::string& path, std::string& error);

  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  Vst::IPluginFactory& Factory() { return *factory; }

  // A new instance of the module's first class, as its component; null if
  // the factory makes none.
  Ptr<Vst::IComponent> CreateFirstClass();

private:
  LoadedModule(void* library, Ptr<Vst::IPluginFactory> factory) : library(library), factory(std::move(factory)) {}

  void* library;
  Ptr<Vst::IPluginFactory> factory;
};
} // namespace Varo
