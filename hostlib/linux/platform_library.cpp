/*
 * Wraps the Linux dynamic loader in functions that open, search and close a module.
 */
#include "hostlib/platform_library.h"

#include <dlfcn.h>

namespace Varo::PlatformLibrary
{
const char* const kArchitecture = "x86_64-linux";
const char* const kExtension = ".so";
const char* const kEntryName = "ModuleEntry";
const char* const kExitName = "ModuleExit";

void* Open(const std::filesystem::path& binary, std::string& error)
{
  // RTLD_NOW resolves the symbols here, so a missing function fails the load and not a later call;
  // RTLD_LOCAL keeps the module's symbols out of other modules' lookups.
  void* handle = dlopen(binary.c_str(), RTLD_LOCAL | RTLD_NOW);
  if (handle == nullptr)
  {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "unknown reason";
  }
  return handle;
}

void Close(void* handle)
{
  dlclose(handle);
}

Function Find(void* handle, const char* name)
{
  return reinterpret_cast<Function>(dlsym(handle, name));
}

bool CallEntry(Function entry, void* handle)
{
  return reinterpret_cast<bool (*)(void*)>(entry)(handle);
}
} // namespace Varo::PlatformLibrary
