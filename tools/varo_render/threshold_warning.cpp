/*
 * Decides whether a render's detector stayed below its threshold and words the warning. The
 * settings say which signal the detector heard, the input or the key, and that signal's peak is
 * compared with the threshold in dB. The Mode setting then chooses how the outcome is worded.
 */
#include "tools/varo_render/threshold_warning.h"

#include "tools/varo_render/text_case.h"
#include "tools/varo_render/value_text.h"

#include <cmath>

namespace Varo
{
namespace
{
// The text of the setting of that title, ASCII case ignored, or none.
std::optional<std::string> SettingText(const std::vector<SettingInEffect>& settings, const std::string& title)
{
  for (const SettingInEffect& setting : settings)
  {
    if (SameWord(setting.title, title))
    {
      return AsciiLowercase(setting.text);
    }
  }
  return std::nullopt;
}
} // namespace

bool ListensToKey(const std::vector<SettingInEffect>& settings, bool sidechain_given)
{
  // With no Sidechain setting the text falls back to "external", so a given file counts as the
  // key.
  return sidechain_given && SettingText(settings, "sidechain").value_or("external") == "external";
}

bool Ducks(const std::vector<SettingInEffect>& settings)
{
  // An absent Mode is an empty optional, which equals no string, so the answer is then false.
  return SettingText(settings, "mode") == "duck";
}

std::optional<std::string> BelowThresholdWarning(const std::vector<SettingInEffect>& settings, bool bypassed,
                                                 const KeyPeaks& peaks)
{
  const std::optional<double> threshold = PlainSetting(settings, "Threshold", "dB");
  if (!threshold || bypassed || peaks.input_peak <= 0)
  {
    return std::nullopt;
  }
  const bool keyed = ListensToKey(settings, peaks.sidechain_name.has_value());
  const double loudest = keyed ? peaks.sidechain_peak : peaks.input_peak;
  const std::string turned = keyed ? peaks.input_name : "it";
  const std::string outcome =
    Ducks(settings) ? "none of " + turned + " is ducked" : "all of " + turned + " is turned down";
  // Handled before the logarithm below, since a peak of 0 has no finite level to print.
  if (keyed && loudest <= 0)
  {
    return *peaks.sidechain_name + ", the key, is digital silence: " + outcome;
  }
  // A peak of 0.1 is -20 dB: no warning at a threshold of -30, a warning at -10.
  if (20 * std::log10(loudest) >= *threshold)
  {
    return std::nullopt;
  }
  const std::string heard = keyed ? *peaks.sidechain_name + ", the key," : peaks.input_name;
  return "all of " + heard + " lies below the threshold (its peak is " + PeakText(loudest) + ", Threshold " +
         DecibelText(*threshold) + "): " + outcome;
}
} // namespace Varo
