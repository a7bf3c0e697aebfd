/*
 * Turns the text given to --preset into effect settings, and prints the names it can be matched
 * against. ChoosePreset tries a file path, then a factory program, then a preset file found in the
 * hosts' folders; the first that fits fills the settings and returns. When none fits, the names
 * gathered on the way go into the error. PresetListing reads the same programs and files afresh,
 * so both work from the same sources.
 */
#include "tools/varo_render/preset_choice.h"

#include "tools/varo_render/preset_files.h"
#include "tools/varo_render/program_list.h"
#include "tools/varo_render/text_case.h"
#include "tools/varo_render/user_error.h"

#include <algorithm>

namespace Varo
{
namespace
{
// The separator goes in only once something has been joined, so "A" and "B" give "A, B" and no
// texts give an empty string.
std::string Joined(const std::vector<std::string>& texts, std::string_view between = ", ")
{
  std::string joined;
  for (const std::string& text : texts)
  {
    joined += (joined.empty() ? "" : std::string(between)) + text;
  }
  return joined;
}

std::string FoldersText(const PluginProbe& probe)
{
  std::vector<std::string> folders;
  for (const std::filesystem::path& folder : PresetFolders(probe.vendor(), probe.name()))
  {
    folders.push_back(folder.string());
  }
  return Joined(folders);
}

std::string Counted(std::size_t count, const std::string& thing)
{
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// ReadPresetFor throws before either setting is assigned, so a file that is refused leaves
// `settings` as it was.
void UseFile(const PluginProbe& probe, const std::filesystem::path& path, EffectSettings& settings)
{
  PresetFile preset = ReadPresetFor(path, probe.class_id(), probe.name());
  settings.preset = PresetStates{std::move(preset.component_state), std::move(preset.controller_state)};
  settings.preset_name = "the preset file " + path.string();
}
} // namespace

void ChoosePreset(const PluginProbe& probe, std::string_view asked, EffectSettings& settings)
{
  // The path test comes first and is final: text with a '/' is read as a file even if a factory
  // program has that very name, and a failure to read it does not fall back to the names.
  if (NamesPresetFile(asked))
  {
    UseFile(probe, std::filesystem::path(asked), settings);
    return;
  }
  const FactoryPrograms programs = ReadFactoryPrograms(probe.controller(), probe.parameters());
  if (programs.pickable())
  {
    // The optional, not the index, tells whether there was a match, since program 0 is a valid
    // choice.
    if (const std::optional<std::size_t> index = programs.Find(asked))
    {
      // `parameter` can be dereferenced because ReadFactoryPrograms fills `missing`, which makes
      // pickable() false, whenever no parameter is flagged. With five programs, index 2 is stored
      // as the value 0.5.
      settings.program = ParameterValue{programs.parameter->id, programs.SelectingValue(*index)};
      settings.preset_name = probe.name() + "'s factory program " + programs.names[*index];
      return;
    }
  }
  const std::vector<FoundPresetFile> files = FindPresetFiles(probe.vendor(), probe.name());
  // The first match wins, so of two files with the same name the one in the earlier preset folder
  // is used.
  const auto file =
    std::find_if(files.begin(), files.end(), [&](const FoundPresetFile& found) { return SameWord(found.name, asked); });
  if (file != files.end())
  {
    UseFile(probe, file->path, settings);
    return;
  }
  std::vector<std::string> file_names;
  for (const FoundPresetFile& found : files)
  {
    file_names.push_back(found.name);
  }
  const std::string quoted = std::string("'").append(asked).append("'");
  // Without pickable programs the message gives the reason and the folders searched, since a
  // preset file is then the only thing a name could have meant.
  std::string message = programs.pickable()
                          ? "--preset: " + probe.name() + " has no factory program or preset file " + quoted +
                              ": its factory programs are " + Joined(programs.names)
                          : "--preset: " + probe.name() + " has no factory programs to pick by name (" +
                              programs.missing + "), and no preset file " + quoted + " in " + FoldersText(probe);
  if (!file_names.empty())
  {
    message += "; its preset files are " + Joined(file_names);
  }
  throw UserError(message + " (see varo-render --list-presets)");
}

std::string PresetListing(const PluginProbe& probe)
{
  const FactoryPrograms programs = ReadFactoryPrograms(probe.controller(), probe.parameters());
  const std::vector<FoundPresetFile> files = FindPresetFiles(probe.vendor(), probe.name());
  std::vector<std::pair<std::string, std::string>> rows;
  // Names are listed even when they cannot be picked: a controller may have a program list but
  // flag no parameter to select from it. The heading below then gives the reason.
  for (const std::string& name : programs.names)
  {
    rows.emplace_back(name, "factory program");
  }
  for (const FoundPresetFile& file : files)
  {
    rows.emplace_back(file.name, "file " + file.path.string());
  }

  std::string text = probe.name() + " by " + probe.vendor() + ": ";
  if (programs.pickable())
  {
    text += Counted(programs.names.size(), "factory program") + " (" + programs.list_name +
            ", selected through the parameter " + programs.parameter->title + ")";
  }
  else if (!programs.names.empty())
  {
    text += Counted(programs.names.size(), "factory program") + " (" + programs.list_name +
            ") that cannot be picked: " + programs.missing;
  }
  else
  {
    text += "no factory programs (" + programs.missing + ")";
  }
  text += ", " + (files.empty() ? std::string("no preset files") : Counted(files.size(), "preset file")) +
          " where hosts look\n";
  // The first column is as wide as the widest name plus two spaces. For widths 4 and 7, the
  // padding is 5 and 2. As `width` is the maximum over these same rows, the subtraction below
  // cannot go under zero.
  std::size_t width = 0;
  for (const auto& row : rows)
  {
    width = std::max(width, TextWidth(row.first));
  }
  for (const auto& [name, what] : rows)
  {
    text += "  " + name + std::string(width - TextWidth(name) + 2, ' ') + what + "\n";
  }
  text += "Preset files are looked for in " + FoldersText(probe) + " and their subfolders.\n";
  if (!rows.empty())
  {
    text += "Pick one with --preset NAME (in any letter case), or any preset file by its path with --preset "
            "FILE.vstpreset.\n";
  }
  return text;
}
} // namespace Varo
