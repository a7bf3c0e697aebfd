// The entry points a Windows VST 3 host looks up in the module. Marking them
// for export also stops MinGW from exporting every other symbol.
#include "plugin/binding/module_handle.h"
#include "plugin/binding/plugin_factory.h"

#include <windows.h>

#define VARO_EXPORT extern "C" __declspec(dllexport)

namespace
{
// Windows hands the instance handle to DllMain only; the framework takes it
// over when the host initialises the module.
HINSTANCE module_instance = nullptr;
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
  if (reason == DLL_PROCESS_ATTACH)
  {
    module_instance = instance;
  }
  return TRUE;
}

VARO_EXPORT bool InitDll()
{
  Varo::SetModuleHandle(module_instance);
  return true;
}

VARO_EXPORT bool ExitDll()
{
  return true;
}

VARO_EXPORT Vst::IPluginFactory* GetPluginFactory()
{
  return Varo::GetModuleFactory();
}
