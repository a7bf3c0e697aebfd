#pragma once

#include "tools/varo_render/effect_instance.h"
#include "tools/varo_render/plugin_probe.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Varo
{
// What --list-params prints: the plug-in, its buses and latency, and a table
// of its parameters (ID, name, value as the settings leave it, range or
// choices, default, unit, flags), every text as the plug-in gives it.
std::string ParameterListing(const std::shared_ptr<const Module>& module, const PluginProbe& probe,
                             const std::filesystem::path& plugin_path, const EffectSettings& settings);
} // namespace Varo
