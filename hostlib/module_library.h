#pragma once

#include "hostlib/platform_library.h"

#include <filesystem>

namespace Varo
{
// The binary of a module at `path`: inside a bundle folder NAME.vst3 it is
// Contents/<architecture>/NAME<extension>; any other path is the binary itself.
std::filesystem::path ModuleBinaryPath(const std::filesystem::path& path, const std::filesystem::path& architecture,
                                       const std::filesystem::path& extension);

// A module's binary, opened, with its entry function called: what a host does
// before it asks for the factory.
class ModuleLibrary
{
public:
  using Function = PlatformLibrary::Function;

  // Opens the binary of the module at `path` (a bundle folder or the binary
  // itself) and calls its entry function. Throws HostError when the binary is
  // missing, cannot be opened, lacks the entry or exit function, or its entry
  // function refuses; the binary is closed again in every such case.
  explicit ModuleLibrary(const std::filesystem::path& path);
  // Calls the exit function and closes the binary.
  ~ModuleLibrary();

  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  // The exported function `name`, or none.
  Function FindFunction(const char* name) const { return PlatformLibrary::Find(handle, name); }

  const std::filesystem::path& binary_path() const { return binary; }

private:
  std::filesystem::path binary;
  void* handle = nullptr;
};
} // namespace Varo
