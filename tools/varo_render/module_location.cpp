#include "tools/varo_render/module_location.h"

#include "tools/varo_render/platform.h"
#include "tools/varo_render/user_error.h"

#include <system_error>

namespace Varo
{
namespace
{
// Filled in by CMake: where the program lies in its build folder
// (tools/varo_render/varo-render), and where its installation puts the
// modules, seen from the folder it puts the program in (../lib/vst3). Both are
// relative: nothing of the build machine's folders is compiled in.
constexpr const char* program_in_build = VARO_PROGRAM_IN_BUILD;
constexpr const char* installed_modules_from_program = VARO_INSTALLED_MODULES_FROM_PROGRAM;

std::filesystem::path Canonical(const std::filesystem::path& path)
{
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path.lexically_normal() : canonical;
}

// The build folder this program runs from, or empty when it runs from
// anywhere else: an installation, an unpacked archive, a copy.
std::filesystem::path BuildFolder(const std::filesystem::path& executable)
{
  const std::filesystem::path in_build = program_in_build;
  std::filesystem::path folder = executable;
  for (auto part = in_build.begin(); part != in_build.end(); ++part)
  {
    folder = folder.parent_path();
  }
  std::error_code error;
  if (folder.empty() || !std::filesystem::equivalent(folder / in_build, executable, error) || error)
  {
    return {};
  }
  return folder;
}

std::string Shown(const ModuleFolder& folder)
{
  return folder.path.string() + " (" + folder.why + ")";
}
} // namespace

std::vector<ModuleFolder> ModuleFolders()
{
  std::vector<ModuleFolder> folders;
  const auto add = [&](const std::filesystem::path& path, const std::string& why)
  {
    const std::filesystem::path canonical = Canonical(path);
    for (const ModuleFolder& folder : folders)
    {
      if (folder.path == canonical)
      {
        return;
      }
    }
    folders.push_back({canonical, why});
  };
  const std::filesystem::path executable = Platform::ExecutablePath();
  if (!executable.empty())
  {
    add(executable.parent_path(), "beside varo-render");
  }
  for (const std::filesystem::path& folder : Platform::HostModuleFolders())
  {
    add(folder, "a host folder");
  }
  if (!executable.empty())
  {
    // Run from its build, the program has no installation of its own.
    if (const std::filesystem::path build = BuildFolder(executable); !build.empty())
    {
      add(build, "the build it runs from");
    }
    else
    {
      add(executable.parent_path() / installed_modules_from_program, "its own installation");
    }
  }
  return folders;
}

std::string BundleName(std::string_view name)
{
  return name.ends_with(".vst3") ? std::string(name) : std::string(name) + ".vst3";
}

std::filesystem::path LocateModule(const std::optional<std::filesystem::path>& plugin)
{
  if (plugin)
  {
    std::error_code error;
    const std::string text = plugin->string();
    if (text.find('/') != std::string::npos || std::filesystem::exists(*plugin, error))
    {
      return std::filesystem::absolute(*plugin);
    }
  }
  const std::string bundle = BundleName(plugin ? plugin->string() : std::string(default_module_name));
  std::string looked;
  for (const ModuleFolder& folder : ModuleFolders())
  {
    std::error_code error;
    if (std::filesystem::exists(folder.path / bundle, error))
    {
      return std::filesystem::absolute(folder.path / bundle);
    }
    looked += (looked.empty() ? "" : ", ") + Shown(folder);
  }
  throw UserError("found no " + bundle + " in " + (looked.empty() ? "no folder" : looked) +
                  ": install it there, or give its path with --plugin");
}

std::string ModuleFoldersText()
{
  std::string text;
  for (const ModuleFolder& folder : ModuleFolders())
  {
    text += (text.empty() ? "" : ", ") + Shown(folder);
  }
  return text;
}
} // namespace Varo
