#pragma once

#include "tools/varo_render/settings_in_effect.h"

#include <optional>
#include <string>
#include <vector>

namespace Varo
{
// The loudest sample of each signal the plug-in's detector may have heard.
struct KeyPeaks
{
  std::string input_name;
  double input_peak = 0;
  // The --sidechain file, when there was one.
  std::optional<std::string> sidechain_name;
  double sidechain_peak = 0;
};

// The warning for a render whose detector never reached the threshold, or
// none. A gate (or an expander) then turns all of the file down; a ducker
// (a Mode of "Duck") leaves all of it alone once the level stays below its
// knee. With a sidechain file both signals count, since a plug-in may fall
// back on its main input, unless its Sidechain list says it listens only to
// the main input.
std::optional<std::string> BelowThresholdWarning(const std::vector<SettingInEffect>& settings, bool bypassed,
                                                 const KeyPeaks& peaks);
} // namespace Varo
