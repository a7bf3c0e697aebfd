/*
 * Opens a plug-in library, runs its entry function and takes its factory, from which the first
 * class can be made. A failed step undoes what earlier steps did and answers null. The factory's
 * code lives in the library, so closing the library comes last on every path.
 */
#include "tools/view_host/linux/loaded_module.h"

#include <dlfcn.h>

namespace Varo
{
namespace
{
using ModuleEntry = bool (*)(void*);
using ModuleExit = bool (*)();
using GetPluginFactory = Vst::IPluginFactory* (*)();

template <typename Function>
Function Entry(void* library, const char* name)
{
  return reinterpret_cast<Function>(dlsym(library, name));
}
} // namespace

std::unique_ptr<LoadedModule> LoadedModule::Load(const std::string& path, std::string& error)
{
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
  {
    error = dlerror();
    return nullptr;
  }
  const auto entry = Entry<ModuleEntry>(library, "ModuleEntry");
  const auto get_factory = Entry<GetPluginFactory>(library, "GetPluginFactory");
  // Entry is called only once both symbols are found, and ModuleExit is owed only after it
  // answered true.
  if (entry == nullptr || get_factory == nullptr || !entry(library))
  {
    error = "the module has no working ModuleEntry or GetPluginFactory";
    dlclose(library);
    return nullptr;
  }
  Ptr<Vst::IPluginFactory> factory = Ptr<Vst::IPluginFactory>::adopt(get_factory());
  if (!factory)
  {
    error = "the module made no factory";
    if (const auto exit = Entry<ModuleExit>(library, "ModuleExit"))
    {
      exit();
    }
    dlclose(library);
    return nullptr;
  }
  return std::unique_ptr<LoadedModule>(new LoadedModule(library, std::move(factory)));
}

LoadedModule::~LoadedModule()
{
  // Released by hand, as the member would otherwise be destroyed after dlclose, when the code its
  // release runs may be unmapped.
  factory.reset();
  if (const auto exit = Entry<ModuleExit>(library, "ModuleExit"))
  {
    exit();
  }
  dlclose(library);
}

Ptr<Vst::IComponent> LoadedModule::CreateFirstClass()
{
  Vst::PClassInfo info{};
  if (factory->countClasses() < 1 || factory->getClassInfo(0, &info) != Vst::kResultOk)
  {
    return {};
  }
  void* object = nullptr;
  if (factory->createInstance(info.cid, Vst::IComponent::iid, &object) != Vst::kResultOk)
  {
    return {};
  }
  return Ptr<Vst::IComponent>::adopt(static_cast<Vst::IComponent*>(object));
}
} // namespace Varo
