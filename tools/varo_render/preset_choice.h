#pragma once

#include "tools/varo_render/effect_instance.h"
#include "tools/varo_render/plugin_probe.h"

#include <string>
#include <string_view>

namespace Varo
{
// Puts what --preset names into `settings`: a .vstpreset file by its path; or
// by name, ASCII case ignored, one of the plug-in's factory programs (selected
// through its program-change parameter), else a preset file of that name
// where hosts look for the plug-in's presets. Throws UserError for a file
// that is unreadable, damaged or another class's, and for a name that is
// neither, listing the names there are.
void ChoosePreset(const PluginProbe& probe, std::string_view asked, EffectSettings& settings);

// What --list-presets prints: the factory programs, then the preset files
// where hosts look, each marked as which, and the folders looked in.
std::string PresetListing(const PluginProbe& probe);
} // namespace Varo
