/*
 * Takes a snapshot of a controller's parameters and searches it, and converts single values to and
 * from the controller's own text. The constructor copies each description into one vector, which
 * Find, FindId and Bypass scan in controller order, so the first match wins. The pointers they
 * return lead into that vector and last no longer than the list's contents. ValueText and
 * ParseValueText bypass the list and ask the controller directly.
 */
#include "hostlib/parameter_list.h"

#include "base/text/ascii_case.h"
#include "hostlib/host_error.h"
#include "hostlib/wide_text.h"
#include "plugin/abi/abi_types.h"

#include <algorithm>
#include <charconv>

namespace Varo
{

ParameterList::ParameterList(Vst::IEditController& controller)
{
  const Vst::int32 count = controller.getParameterCount();
  for (Vst::int32 index = 0; index < count; ++index)
  {
    // Made anew for each index, so a field the controller leaves unwritten reads as zero and not
    // as the previous parameter's value.
    Vst::ParameterInfo info{};
    const Vst::tresult result = controller.getParameterInfo(index, info);
    if (result != Vst::kResultOk)
    {
      throw HostError("The controller refused getParameterInfo(" + std::to_string(index) + ") of its " +
                      std::to_string(count) + " parameters: result " + std::to_string(result));
    }
    parameters.push_back({info.id, Utf8Text(info.title), Utf8Text(info.shortTitle), Utf8Text(info.units),
                          info.stepCount, info.defaultNormalizedValue, info.flags});
  }
}

const ParameterDescription* ParameterList::Find(std::string_view name) const
{
  for (const ParameterDescription& parameter : parameters)
  {
    // Many parameters may lack a short title; the emptiness check keeps an empty `name` from
    // matching them by it.
    const bool by_short_title = !parameter.short_title.empty() && SameIgnoringAsciiCase(parameter.short_title, name);
    if (SameIgnoringAsciiCase(parameter.title, name) || by_short_title)
    {
      return &parameter;
    }
  }
  // Titles were tried first, so a parameter titled "7" hides the one whose ID is 7.
  Vst::ParamID id = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  // The whole name must be digits that fit a ParamID: "12x" stops before its end, and "4294967296"
  // overflows, so both give none.
  if (error == std::errc() && end == name.data() + name.size() && !name.empty())
  {
    return FindId(id);
  }
  return nullptr;
}

const ParameterDescription* ParameterList::FindId(Vst::ParamID id) const
{
  const auto found = std::find_if(parameters.begin(), parameters.end(),
                                  [id](const ParameterDescription& parameter) { return parameter.id == id; });
  return found != parameters.end() ? &*found : nullptr;
}

const ParameterDescription* ParameterList::Bypass() const
{
  const auto found = std::find_if(parameters.begin(), parameters.end(),
                                  [](const ParameterDescription& parameter) { return parameter.bypass(); });
  return found != parameters.end() ? &*found : nullptr;
}

std::optional<std::string> ValueText(Vst::IEditController& controller, Vst::ParamID id, Vst::ParamValue normalized)
{
  Vst::String128 text{};
  if (controller.getParamStringByValue(id, normalized, text) != Vst::kResultOk)
  {
    return std::nullopt;
  }
  return Utf8Text(text);
}

std::optional<Vst::ParamValue> ParseValueText(Vst::IEditController& controller, Vst::ParamID id, std::string_view text)
{
  Vst::String128 wide{};
  Utf16Text(text, wide);
  // Starting out of range means that a controller which reports success without writing a value is
  // still refused. The negated range test also turns away NaN, for which both comparisons are
  // false.
  Vst::ParamValue normalized = -1;
  if (controller.getParamValueByString(id, wide, normalized) != Vst::kResultOk || !(normalized >= 0 && normalized <= 1))
  {
    return std::nullopt;
  }
  return normalized;
}
} // namespace Varo
