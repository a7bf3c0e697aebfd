#pragma once

#include "tools/varo_render/effect_instance.h"
#include "tools/varo_render/options.h"
#include "tools/varo_render/plugin_probe.h"

#include <string>
#include <vector>

namespace Varo
{
struct ResolvedSettings
{
  // One value per parameter, the last one asked for.
  std::vector<ParameterValue> values;
  // Values among them that another option asked for.
  std::vector<ImpliedValue> implied;
};

// The settings of the command line as normalised values of the plug-in's
// parameters. A shortcut takes a plain number within the parameter's range;
// --set takes the parameter's own text form, read by the plug-in (or a plain
// number when the plug-in reads no text), its number within the range too. A render with
// --sidechain (`keyed`) means the key to be heard: a list parameter titled
// Sidechain is set to its choice External unless a setting names it. Throws
// UserError for an unknown parameter, a meter, a value out of range or
// unreadable.
ResolvedSettings ResolveSettings(const PluginProbe& probe, const std::vector<SettingRequest>& requests, bool bypass,
                                 bool keyed);

// The shortcut options for --help, with ranges and defaults from the probe
// when there is one.
std::vector<ShortcutHelp> ShortcutHelpFor(const PluginProbe* probe);
} // namespace Varo
