/*
 * Compares the loudest peak the detector may have heard with the level at which the plug-in starts
 * to act, and words a warning when the peak stays below. The settings list supplies the threshold,
 * the key source, the mode and the knee.
 */
#include "tools/varo_render/threshold_warning.h"

#include "tools/varo_render/text_case.h"
#include "tools/varo_render/value_text.h"

#include <algorithm>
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
      // Made lowercase so that callers can compare with "external" and "duck" directly.
      return AsciiLowercase(setting.text);
    }
  }
  return std::nullopt;
}
} // namespace

std::optional<std::string> BelowThresholdWarning(const std::vector<SettingInEffect>& settings, bool bypassed,
                                                 const KeyPeaks& peaks)
{
  const std::optional<double> threshold = PlainSetting(settings, "Threshold", "dB");
  if (!threshold || bypassed)
  {
    return std::nullopt;
  }
  const std::optional<std::string> source = SettingText(settings, "sidechain");
  // A plug-in without a Sidechain setting is taken to hear the sidechain file.
  const bool keyed = peaks.sidechain_name && source.value_or("external") == "external";
  const double loudest = keyed ? std::max(peaks.input_peak, peaks.sidechain_peak) : peaks.input_peak;
  // Silence has no level in decibels, and no warning is given for it.
  if (loudest <= 0)
  {
    return std::nullopt;
  }
  const bool duck = SettingText(settings, "mode") == "duck";
  // A ducker's knee begins to turn the gain down below the threshold.
  const double reaches = duck ? *threshold - PlainSetting(settings, "Knee", "dB").value_or(0) / 2 : *threshold;
  const double loudest_db = 20 * std::log10(loudest);
  // With Threshold -40 and a Knee of 6, a ducker reaches down to -43 dB: a peak of 0.005 (-46.0
  // dB) warns, one of 0.008 (-41.9 dB) does not.
  if (loudest_db >= reaches)
  {
    return std::nullopt;
  }
  std::string warning;
  if (keyed)
  {
    warning = "all of " + *peaks.sidechain_name + " and " + peaks.input_name + " lie below the threshold (peaks " +
              PeakText(peaks.sidechain_peak) + " and " + PeakText(peaks.input_peak);
  }
  else
  {
    warning = "all of " + peaks.input_name + " lies below the threshold (its peak is " + PeakText(peaks.input_peak);
  }
  warning += ", Threshold " + DecibelText(*threshold) + "): ";
  // With two files named, "it" would be unclear; only the main input is turned down.
  const std::string turned = keyed ? peaks.input_name : "it";
  return warning + (duck ? "none of " + turned + " is ducked" : "all of " + turned + " is turned down");
}
} // namespace Varo
