/*
 * Turns numbers, levels and parameter values into display text. ShownValue builds on
 * ShownValueWithoutUnit, which prefers the plug-in's own text and otherwise formats the plain
 * value, and then adds the unit where it fits.
 */
#include "tools/varo_render/value_text.h"

#include <cmath>
#include <cstdio>

namespace Varo
{
std::string NumberText(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string DecibelText(double db, const char* unit)
{
  char text[48];
  std::snprintf(text, sizeof text, "%.1f %s", db, unit);
  return text;
}

std::string PeakText(double peak)
{
  // The logarithm needs a positive peak: 0.5 gives "-6.0 dBFS", 0 gives "silent".
  return peak > 0 ? DecibelText(20 * std::log10(peak), "dBFS") : "silent";
}

std::string ShownUnit(const ParameterDescription& parameter)
{
  return parameter.units == "-" ? std::string() : parameter.units;
}

std::string ShownValueWithoutUnit(Vst::IEditController& controller, const ParameterDescription& parameter,
                                  Vst::ParamValue normalized)
{
  if (std::optional<std::string> text = ValueText(controller, parameter.id, normalized))
  {
    return *text;
  }
  const double plain = controller.normalizedParamToPlain(parameter.id, normalized);
  // One step means two states, so a plain value of 0 reads Off and 1 reads On.
  if (parameter.step_count == 1 && (parameter.list() || parameter.bypass()))
  {
    return plain >= 0.5 ? "On" : "Off";
  }
  return NumberText(plain);
}

std::string ShownValue(Vst::IEditController& controller, const ParameterDescription& parameter,
                       Vst::ParamValue normalized)
{
  std::string text = ShownValueWithoutUnit(controller, parameter, normalized);
  const std::string unit = ShownUnit(parameter);
  // A plug-in may put the unit into its text already, and a word such as
  // "Off" or "-inf" takes none.
  const bool number = !text.empty() && text.back() >= '0' && text.back() <= '9';
  // "-40.0" with unit dB becomes "-40.0 dB"; "-40.0 dB" ends in a letter, not a digit, and stays
  // as it is.
  if (!unit.empty() && number && !text.ends_with(unit))
  {
    text += " " + unit;
  }
  return text;
}
} // namespace Varo
