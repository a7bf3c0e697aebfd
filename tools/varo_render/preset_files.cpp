/*
 * Recognises, finds and reads .vstpreset files. NamesPresetFile serves both to interpret what the
 * user typed and to filter the directory walk in FindPresetFiles, which covers the folders
 * PresetFolders builds. ReadPresetFor parses one file and hands it over only if its class ID
 * equals the caller's.
 */
#include "tools/varo_render/preset_files.h"

#include "tools/varo_render/module_class_names.h"
#include "tools/varo_render/platform.h"
#include "tools/varo_render/state_file.h"
#include "tools/varo_render/text_case.h"
#include "tools/varo_render/user_error.h"

#include <algorithm>
#include <system_error>

namespace Varo
{
namespace
{
constexpr std::string_view preset_extension = ".vstpreset";
} // namespace

bool NamesPresetFile(std::string_view text)
{
  // The length must exceed the extension's, so a bare ".vstpreset" does not count and the name
  // FindPresetFiles cuts from a match is not empty.
  return text.find('/') != std::string_view::npos ||
         (text.size() > preset_extension.size() &&
          SameWord(text.substr(text.size() - preset_extension.size()), preset_extension));
}

std::vector<std::filesystem::path> PresetFolders(std::string_view vendor, std::string_view plugin)
{
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& folder : Platform::HostPresetFolders())
  {
    folders.push_back(folder / vendor / plugin);
  }
  return folders;
}

std::vector<FoundPresetFile> FindPresetFiles(std::string_view vendor, std::string_view plugin)
{
  std::vector<FoundPresetFile> found;
  for (const std::filesystem::path& folder : PresetFolders(vendor, plugin))
  {
    std::vector<FoundPresetFile> here;
    std::error_code error;
    // With the error code, a folder that does not exist is passed over instead of throwing. An
    // error while advancing ends the walk of this folder but keeps the files already found.
    for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
    {
      const std::string file_name = entry->path().filename().string();
      // Kept apart from `error`, which is the loop's condition: an entry whose type cannot be read
      // is skipped without ending the walk.
      std::error_code type_error;
      if (NamesPresetFile(file_name) && entry->is_regular_file(type_error))
      {
        here.push_back({file_name.substr(0, file_name.size() - preset_extension.size()), entry->path()});
      }
    }
    // Directory iteration has no set order. Sorting each folder by itself makes the result
    // repeatable and keeps earlier folders ahead, which decides between equal names in
    // ChoosePreset.
    std::sort(here.begin(), here.end(),
              [](const FoundPresetFile& a, const FoundPresetFile& b) { return a.path < b.path; });
    found.insert(found.end(), here.begin(), here.end());
  }
  return found;
}

PresetFile ReadPresetFor(const std::filesystem::path& path, std::string_view class_id, std::string_view class_name)
{
  const std::string shown = "the preset file " + path.string();
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path, "the preset file");
  PresetReadResult read = ReadPresetFile(bytes);
  if (!read.preset)
  {
    throw UserError("cannot read " + shown + ": " + read.error);
  }
  const std::string& file_class = read.preset->class_id;
  // The IDs are compared exactly, letter case included. The search for the other class's name runs
  // only on a mismatch, to make the error more helpful.
  if (file_class != class_id)
  {
    const std::optional<NamedClass> other = FindClassName(file_class);
    const std::string ours = std::string(class_name) + " (" + std::string(class_id) + ")";
    throw UserError(
      shown + " is a preset of " +
      (other ? other->name + " (" + file_class + "), not of " + ours + ": give --plugin " + other->bundle.string()
             : "the class " + file_class + ", which no module found here has, not of " + ours));
  }
  return std::move(*read.preset);
}
} // namespace Varo
