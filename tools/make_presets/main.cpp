// Writes VaroGate's factory bank as .vstpreset files, one per preset, into a
// folder: the component state as the module's own getState writes it, the
// controller's state with the editor's defaults and, for a preset that starts
// Learn, the flag that starts it when the file loads, and the preset's name
// and description as meta information. The build runs it; installing copies
// the folder to where hosts look for presets.
//   make_presets FOLDER
#include "VaroGate/module_facts.h"
#include "base/presets/vst3_preset_file.h"
#include "products/gate/parameters/gate_editor_state.h"
#include "products/gate/parameters/gate_presets.h"
#include "products/gate/parameters/gate_state.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace
{
using namespace Varo;

// A name that is a plain file name everywhere hosts look.
bool IsFileName(std::string_view name)
{
  return !name.empty() && name.find_first_of("/\\:*?\"<>|") == std::string_view::npos && name.front() != '.' &&
         name.back() != ' ' && name.back() != '.';
}

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
  const std::filesystem::path temporary = path.string() + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush())
    {
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}
} // namespace

int main(int argument_count, char** arguments)
{
  if (argument_count != 2)
  {
    std::fprintf(stderr, "usage: make_presets FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder(arguments[1]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
  {
    std::fprintf(stderr, "make_presets: cannot make the folder %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  // A preset renamed or taken out of the bank leaves no file behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
  {
    if (entry.path().extension() == ".vstpreset")
    {
      std::filesystem::remove(entry.path());
    }
  }

  const auto& id = Facts::VaroGate.class_id;
  const std::string class_id = PresetClassId(id[0], id[1], id[2], id[3]);
  for (const GatePreset& preset : GatePresets())
  {
    if (!IsFileName(preset.name))
    {
      std::fprintf(stderr, "make_presets: the preset name \"%.*s\" cannot be a file name\n",
                   static_cast<int>(preset.name.size()), preset.name.data());
      return 1;
    }
    PresetFile file;
    file.class_id = class_id;
    file.component_state = GateStateBytes(GatePresetValues(preset));
    // The component's state keeps no Learn: the controller's asks for it.
    file.controller_state = GateEditorStateBytes(GateEditorState{.start_learn = preset.learn});
    file.info = PresetInfo{std::string(preset.name), std::string(preset.description)};
    const std::filesystem::path path = folder / (std::string(preset.name) + ".vstpreset");
    if (!Write(path, PresetFileBytes(file)))
    {
      std::fprintf(stderr, "make_presets: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
