#pragma once

#include "products/gate/editor/gate_preset_menu.h"
#include "products/gate/editor/parameter_display.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// Where the user's presets of VaroGate are and which class their files must
// name. The plug-in gives the folder hosts look in; tests give one of their
// own.
struct GateUserPresetPlace
{
  std::filesystem::path folder;
  // The class ID as preset files spell it.
  std::string class_id;
};

// The user folder hosts look in for a plug-in's presets, under the home
// folder: HOME/.vst3/presets/VENDOR/PLUGIN on Linux, USERPROFILE/Documents/
// VST3 Presets/VENDOR/PLUGIN on Windows. Empty without a home folder.
std::filesystem::path UserPresetFolder(bool windows, std::string_view home, std::string_view vendor,
                                       std::string_view plugin);

// A preset's name as a file name on every platform, without its extension:
// path separators, the characters Windows forbids and control characters
// become "_", a run of dots becomes one, leading dots and spaces and
// trailing dots and spaces go, a name Windows keeps for devices gets a "_",
// and the name is cut to 100 bytes (whole UTF-8 characters); "Preset" for
// nothing left.
std::string SafePresetFileName(std::string_view name);

// Every .vstpreset file in the folder and its subfolders that is a preset of
// the class, named by its file's name as hosts name it, with the comment of
// its meta information, in order of their names. Files of other classes, files that do not read as
// a preset or whose "Comp" is not a state of the product, and files larger
// than any preset are left out.
std::vector<GatePresetEntry> ReadUserPresets(const GateUserPresetPlace& place, const ParameterDisplay& display);

// Whether the folder has a file for a preset of this name.
bool UserPresetFileExists(const GateUserPresetPlace& place, std::string_view name);

// Writes a preset file named after `name` into the folder, made if missing:
// the component state of `plain` values through the product's state codec
// ("Comp"), `controller_state` ("Cont"), and the name and `comment` ("Info").
// Never replaces a file. Answers an empty text, or what went wrong.
std::string WriteUserPreset(const GateUserPresetPlace& place, std::string_view name, std::string_view comment,
                            std::span<const double> plain, std::span<const std::uint8_t> controller_state);
} // namespace Varo
