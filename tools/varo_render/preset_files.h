#pragma once

#include "base/presets/vst3_preset_file.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// A preset file where hosts look for a plug-in's presets.
struct FoundPresetFile
{
  // The file's name without ".vstpreset", as hosts show it.
  std::string name;
  std::filesystem::path path;
};

// Whether --preset's value names a file rather than a factory program: it
// ends in ".vstpreset" (any case) or holds a '/'.
bool NamesPresetFile(std::string_view text);

// The folders hosts look in for presets of `plugin` by `vendor`, in order:
// VENDOR/PLUGIN in each of the host's preset folders.
std::vector<std::filesystem::path> PresetFolders(std::string_view vendor, std::string_view plugin);

// The .vstpreset files in those folders and their subfolders (which group
// presets), folder by folder, each folder's in the order of their paths.
std::vector<FoundPresetFile> FindPresetFiles(std::string_view vendor, std::string_view plugin);

// The preset of the file at `path` for the class `class_id` (32 hexadecimal
// digits) called `class_name`. Throws UserError when the file cannot be read,
// when it is no sound preset file (with the reason) or when it is a preset of
// another class, naming that class when a module found names it.
PresetFile ReadPresetFor(const std::filesystem::path& path, std::string_view class_id, std::string_view class_name);
} // namespace Varo
