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

// Whether the detector listens to the --sidechain file, when one is given:
// unless a Sidechain list says it listens to the main input.
bool ListensToKey(const std::vector<SettingInEffect>& settings, bool sidechain_given);

// Whether a Mode list says Duck.
bool Ducks(const std::vector<SettingInEffect>& settings);

// The warning for a render whose detector never reached the threshold, or
// none. A gate (or an expander) then turns all of the file down; a ducker
// (a Mode of "Duck") leaves all of it alone, since its knee lies above the
// threshold. A keyed detector hears the key alone, even where the key is
// digital silence, so only the key's peak counts then.
std::optional<std::string> BelowThresholdWarning(const std::vector<SettingInEffect>& settings, bool bypassed,
                                                 const KeyPeaks& peaks);
} // namespace Varo
