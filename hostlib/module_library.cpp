/*
 * Finds a module's binary, opens it and pairs its entry function with its exit function. The
 * constructor either ends with a started module or throws with nothing left open, and the
 * destructor relies on that by using the handle and the exit function unchecked.
 */
#include "hostlib/module_library.h"

#include "hostlib/host_error.h"

#include <string>

namespace Varo
{
std::filesystem::path ModuleBinaryPath(const std::filesystem::path& path, const std::filesystem::path& architecture,
                                       const std::filesystem::path& extension)
{
  if (!std::filesystem::is_directory(path))
  {
    return path;
  }
  // A trailing separator leaves the path without a file name, so its parent is the bundle itself.
  // For Gain.vst3/ with architecture x86_64-linux and extension .so the result is
  // Gain.vst3/Contents/x86_64-linux/Gain.so.
  const std::filesystem::path folder = path.has_filename() ? path : path.parent_path();
  std::filesystem::path name = folder.filename();
  name.replace_extension(extension);
  return folder / "Contents" / architecture / name;
}

ModuleLibrary::ModuleLibrary(const std::filesystem::path& path)
  : binary(ModuleBinaryPath(path, PlatformLibrary::kArchitecture, PlatformLibrary::kExtension))
{
  if (!std::filesystem::is_regular_file(binary))
  {
    throw HostError("No module binary at " + binary.string());
  }
  std::string reason;
  handle = PlatformLibrary::Open(binary, reason);
  if (handle == nullptr)
  {
    throw HostError("Cannot load the module " + binary.string() + ": " + reason);
  }
  const Function entry = FindFunction(PlatformLibrary::kEntryName);
  // The exit function is looked up before the entry function is called, so a module that could not
  // be stopped is never started. When both are absent, the entry function is the one reported.
  const char* missing = entry == nullptr                                      ? PlatformLibrary::kEntryName
                        : FindFunction(PlatformLibrary::kExitName) == nullptr ? PlatformLibrary::kExitName
                                                                              : nullptr;
  if (missing != nullptr || !PlatformLibrary::CallEntry(entry, handle))
  {
    // The destructor does not run for an object whose constructor throws, so the handle has to be
    // closed by hand here.
    PlatformLibrary::Close(handle);
    throw HostError(missing != nullptr
                      ? "The module " + binary.string() + " does not export " + missing
                      : std::string(PlatformLibrary::kEntryName) + " of " + binary.string() + " refused to start");
  }
}

ModuleLibrary::~ModuleLibrary()
{
  // The exit function lives in the binary, so it must run before the handle is closed.
  reinterpret_cast<bool (*)()>(FindFunction(PlatformLibrary::kExitName))();
  PlatformLibrary::Close(handle);
}
} // namespace Varo
