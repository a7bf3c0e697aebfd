/*
 * Takes a snapshot of the controller's settings for reports and look-ups. ReadSettingsInEffect
 * builds the list, MarkImplied then notes in it which values an option brought about, and
 * SettingsLine and PlainSetting read from it. Marking has to come before SettingsLine for the
 * notes to show in the line.
 */
#include "tools/varo_render/settings_in_effect.h"

#include "tools/varo_render/text_case.h"
#include "tools/varo_render/value_text.h"

#include <algorithm>

namespace Varo
{
std::vector<SettingInEffect> ReadSettingsInEffect(Vst::IEditController& controller, const ParameterList& parameters)
{
  std::vector<SettingInEffect> settings;
  for (const ParameterDescription& parameter : parameters.all())
  {
    if (!parameter.setting())
    {
      continue;
    }
    // Text and plain value are both derived from this one reading, so the three describe the same
    // state. The last field, the implying option, starts empty.
    const double normalized = controller.getParamNormalized(parameter.id);
    settings.push_back({parameter.id,
                        parameter.title,
                        ShownUnit(parameter),
                        ShownValue(controller, parameter, normalized),
                        controller.normalizedParamToPlain(parameter.id, normalized),
                        normalized,
                        {}});
  }
  return settings;
}

// Matches by parameter id; an implied value whose parameter is not in the list is passed over.
void MarkImplied(std::vector<SettingInEffect>& settings, std::span<const ImpliedValue> implied)
{
  for (const ImpliedValue& value : implied)
  {
    for (SettingInEffect& setting : settings)
    {
      if (setting.id == value.id)
      {
        setting.implied_by = value.option;
      }
    }
  }
}

std::string SettingsLine(const std::vector<SettingInEffect>& settings)
{
  std::string line;
  for (const SettingInEffect& setting : settings)
  {
    line += (line.empty() ? "" : ", ") + setting.title + " " + setting.text;
    if (!setting.implied_by.empty())
    {
      line += " (for " + setting.implied_by + ")";
    }
  }
  return line;
}

std::optional<double> PlainSetting(const std::vector<SettingInEffect>& settings, std::string_view title,
                                   std::string_view unit)
{
  for (const SettingInEffect& setting : settings)
  {
    // The unit must match exactly, case included, so a caller never gets a number in another unit
    // than it asked for.
    if (SameWord(setting.title, title) && setting.units == unit)
    {
      return setting.plain;
    }
  }
  return std::nullopt;
}
} // namespace Varo
