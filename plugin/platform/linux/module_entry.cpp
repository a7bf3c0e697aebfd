// The entry points a Linux VST 3 host looks up in the module.
#include "plugin/binding/module_handle.h"
#include "plugin/binding/plugin_factory.h"

#define VARO_EXPORT extern "C" __attribute__((visibility("default")))

VARO_EXPORT bool ModuleEntry(void* library_handle)
{
  Varo::SetModuleHandle(library_handle);
  return true;
}

VARO_EXPORT bool ModuleExit()
{
  return true;
}

VARO_EXPORT Vst::IPluginFactory* GetPluginFactory()
{
  return Varo::GetModuleFactory();
}
