/*
 * Turns the values typed on the command line into normalised plug-in values, and describes the
 * shortcut options for the help text. ResolveSettings looks up each request's parameter, reads the
 * value as a plain number or through the plug-in's own text parser, checks it against the range
 * the controller reports, and hands it to Keep, which holds one value per parameter. Bypass and
 * the implied sidechain choice come after the requests, since the first overrides them and the
 * second must see which parameters they named. ShortcutHelpFor uses the same range helpers, or
 * fixed texts without a module.
 */
#include "tools/varo_render/setting_resolution.h"

#include "tools/varo_render/shortcut_options.h"
#include "tools/varo_render/text_case.h"
#include "tools/varo_render/user_error.h"
#include "tools/varo_render/value_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace Varo
{
namespace
{
// The number a text starts with, after spaces and a plus sign.
std::optional<double> LeadingNumber(std::string_view text)
{
  // std::from_chars accepts neither leading spaces nor a plus sign, so both are dropped first: "
  // +3 dB" gives 3.
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) != 0 || text.front() == '+'))
  {
    text.remove_prefix(1);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which would make no sense in a range check.
  if (error != std::errc() || !std::isfinite(value))
  {
    return std::nullopt;
  }
  return value;
}

// The number that makes up the entire text, or none: "-40" gives -40, while "-40 dB", "+3" and an
// empty text give nothing.
std::optional<double> WholeNumber(std::string_view text)
{
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
  {
    return std::nullopt;
  }
  return value;
}

// A parameter's plain limits, both included. NaN fails both comparisons, so it is never held.
struct PlainRange
{
  double lowest;
  double highest;

  bool Holds(double value) const { return value >= lowest && value <= highest; }
};

// Asks the controller for the plain values at both ends of the normalised scale and sorts them,
// because a parameter may run downwards.
PlainRange RangeOf(Vst::IEditController& controller, const ParameterDescription& parameter)
{
  const double at_zero = controller.normalizedParamToPlain(parameter.id, 0.0);
  const double at_one = controller.normalizedParamToPlain(parameter.id, 1.0);
  return {std::min(at_zero, at_one), std::max(at_zero, at_one)};
}

std::string RangeText(const PlainRange& range, const ParameterDescription& parameter)
{
  const std::string unit = ShownUnit(parameter);
  return NumberText(range.lowest) + ".." + NumberText(range.highest) + (unit.empty() ? "" : " " + unit);
}

// What a parameter takes, in its own texts: "Peak, RMS" or "-60.0 dB .. 0.0 dB".
std::string TakesText(Vst::IEditController& controller, const ParameterDescription& parameter)
{
  // A step count of n means n + 1 choices, at 0/n, 1/n up to n/n: with 2 steps the values asked
  // for are 0, 0.5 and 1. Longer lists and continuous parameters show just their two ends.
  if (parameter.step_count > 0 && parameter.step_count <= 16)
  {
    std::string choices;
    for (Vst::int32 step = 0; step <= parameter.step_count; ++step)
    {
      choices += (step == 0 ? "" : ", ") +
                 ShownValueWithoutUnit(controller, parameter, static_cast<double>(step) / parameter.step_count);
    }
    return choices;
  }
  return ShownValue(controller, parameter, 0.0) + " .. " + ShownValue(controller, parameter, 1.0);
}

// Replaces the value already held for the same parameter, or appends a new one, so the last
// request wins but keeps the place of the first.
void Keep(std::vector<ParameterValue>& values, ParameterValue value)
{
  const auto found =
    std::find_if(values.begin(), values.end(), [&](const ParameterValue& kept) { return kept.id == value.id; });
  if (found != values.end())
  {
    *found = value;
  }
  else
  {
    values.push_back(value);
  }
}

// A sidechain file is only heard when the plug-in listens to its bus.
void ImplyExternalKey(Vst::IEditController& controller, const ParameterList& parameters, ResolvedSettings& resolved)
{
  // The positive step count matters below, where it is the divisor.
  const auto source = std::find_if(parameters.all().begin(), parameters.all().end(),
                                   [](const ParameterDescription& parameter)
                                   {
                                     return SameWord(parameter.title, "Sidechain") && parameter.list() &&
                                            parameter.setting() && parameter.step_count > 0;
                                   });
  // A value the user gave for this parameter stands, whatever it is, and is not reported as
  // implied.
  if (source == parameters.all().end() ||
      std::any_of(resolved.values.begin(), resolved.values.end(),
                  [&](const ParameterValue& value) { return value.id == source->id; }))
  {
    return;
  }
  // The choice is found by its shown text and not by a fixed position. When no step reads
  // External, nothing is set and no error is raised.
  for (Vst::int32 step = 0; step <= source->step_count; ++step)
  {
    const double normalized = static_cast<double>(step) / source->step_count;
    if (SameWord(ShownValueWithoutUnit(controller, *source, normalized), "External"))
    {
      Keep(resolved.values, {source->id, normalized});
      resolved.implied.push_back({source->id, "--sidechain"});
      return;
    }
  }
}
} // namespace

// Requests are handled in order and the first bad one throws, so a caller gets either the complete
// set or none.
ResolvedSettings ResolveSettings(const PluginProbe& probe, const std::vector<SettingRequest>& requests, bool bypass,
                                 bool keyed)
{
  Vst::IEditController& controller = probe.controller();
  ResolvedSettings resolved;
  for (const SettingRequest& request : requests)
  {
    const ParameterDescription* parameter = probe.parameters().Find(request.name);
    if (parameter == nullptr)
    {
      throw UserError(request.option + ": " + probe.name() + " has no parameter '" + request.name +
                      "' (see varo-render --list-params)");
    }
    if (parameter->read_only())
    {
      throw UserError(request.option + ": " + parameter->title + " is a meter the plug-in reports; it takes no value");
    }
    const PlainRange range = RangeOf(controller, *parameter);
    if (request.shortcut)
    {
      // Text that is no number becomes NaN, which no range holds, so it ends in the same
      // out-of-range message as a number beyond the limits.
      const double plain = WholeNumber(request.value).value_or(std::nan(""));
      if (!range.Holds(plain))
      {
        throw UserError(request.option + " " + request.value + " is out of range: " + parameter->title + " takes " +
                        RangeText(range, *parameter));
      }
      Keep(resolved.values, {parameter->id, controller.plainParamToNormalized(parameter->id, plain)});
      continue;
    }
    const std::string shown = "--set " + request.name + "=" + request.value;
    // The plug-in's reading comes first; the plain number is a fallback for text it rejects, and
    // is taken only within the range.
    std::optional<Vst::ParamValue> normalized = ParseValueText(controller, parameter->id, request.value);
    const std::optional<double> number = WholeNumber(request.value);
    if (!normalized && number && range.Holds(*number))
    {
      normalized = controller.plainParamToNormalized(parameter->id, *number);
    }
    if (!normalized)
    {
      throw UserError(shown + ": the plug-in reads no value from '" + request.value + "'; " + parameter->title +
                      " takes " + TakesText(controller, *parameter));
    }
    // Refused as a shortcut's value is: a value beyond the range is more often a slip than a wish.
    if (const std::optional<double> asked = LeadingNumber(request.value);
        asked && !parameter->list() && !range.Holds(*asked))
    {
      // This check runs even when the plug-in did read a value. With a range of -60 to 0, "-80 dB"
      // has the leading number -80 and is refused, whatever the plug-in made of it. Lists are
      // exempt, as a number at the start of a choice's text need not be a plain value.
      throw UserError(shown + " is out of range: " + parameter->title + " takes " + RangeText(range, *parameter));
    }
    Keep(resolved.values, {parameter->id, *normalized});
  }
  if (bypass)
  {
    const ParameterDescription* parameter = probe.parameters().Bypass();
    if (parameter == nullptr)
    {
      throw UserError("--bypass: " + probe.name() + " has no bypass parameter");
    }
    // Kept after the requests, so it replaces a value that --set gave the same parameter.
    Keep(resolved.values, {parameter->id, 1.0});
  }
  if (keyed)
  {
    // Must follow the requests and the bypass, because it looks in the resolved values for a
    // setting that already names the parameter.
    ImplyExternalKey(controller, probe.parameters(), resolved);
  }
  return resolved;
}

// Each shortcut gets an entry even without a probe or when the plug-in lacks that title; the text
// then gives no range or default.
std::vector<ShortcutHelp> ShortcutHelpFor(const PluginProbe* probe)
{
  std::vector<ShortcutHelp> help;
  for (const Shortcut& shortcut : shortcut_table)
  {
    const ParameterDescription* parameter = probe != nullptr ? probe->parameters().Find(shortcut.title) : nullptr;
    if (parameter == nullptr)
    {
      help.push_back(
        {std::string(shortcut.option), "VALUE", "VaroExpander's " + std::string(shortcut.title) + ", a plain number"});
      continue;
    }
    std::string placeholder = ShownUnit(*parameter);
    // A unit of "ms" becomes the placeholder MS; a parameter without a unit shows VALUE.
    std::transform(placeholder.begin(), placeholder.end(), placeholder.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const PlainRange range = RangeOf(probe->controller(), *parameter);
    help.push_back({std::string(shortcut.option), placeholder.empty() ? "VALUE" : placeholder,
                    parameter->title + ": " + RangeText(range, *parameter) + ", default " +
                      ShownValue(probe->controller(), *parameter, parameter->default_normalized)});
  }
  return help;
}
} // namespace Varo
