#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// The module varo-render uses when --plugin names none.
inline constexpr std::string_view default_module_name = "VaroExpander";

// A folder where modules are looked for by name, and why it is searched.
struct ModuleFolder
{
  std::filesystem::path path;
  // "beside varo-render", "a host folder", "its own installation", "the build it runs from".
  std::string why;
};

// The folders searched, in order: beside this program, the folders hosts
// search (VST3_PATH's instead when it is set), the VST 3 folder of this
// program's own installation, and the build this program was built in, but
// only while it runs from there. Each folder appears once.
std::vector<ModuleFolder> ModuleFolders();

// The bundle file name for a module name: "VaroGate" and "VaroGate.vst3"
// both give "VaroGate.vst3".
std::string BundleName(std::string_view name);

// The module --plugin names: a path when it holds a '/' or names something
// that exists, else a module name looked up in ModuleFolders(); without
// --plugin, VaroExpander looked up there. Absolute, so that the loader does
// not search its own library path. Throws UserError naming every place
// looked at when the name is found nowhere.
std::filesystem::path LocateModule(const std::optional<std::filesystem::path>& plugin);

// The places a name is looked up in, for --help: "beside varo-render (/usr/bin), ~/.vst3, ...".
std::string ModuleFoldersText();
} // namespace Varo
