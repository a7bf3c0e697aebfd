/*
 * Fills the host's description of a parameter, either from separate values or from a
 * ProductParameter row, which is reduced to those values and passed to the first overload.
 */
#include "plugin/binding/parameter_record.h"

#include "plugin/abi/abi_text.h"
#include "plugin/abi/iunit_info.h"

namespace Varo
{
Vst::ParameterInfo ParameterRecord(Vst::ParamID id, std::string_view title, std::string_view short_title,
                                   std::string_view units, Vst::int32 step_count, double default_normalized,
                                   Vst::int32 flags)
{
  Vst::ParameterInfo info{};
  info.id = id;
  WidenText(title, info.title);
  WidenText(short_title, info.shortTitle);
  WidenText(units, info.units);
  info.stepCount = step_count;
  info.defaultNormalizedValue = default_normalized;
  info.unitId = Vst::kRootUnitId;
  info.flags = flags;
  return info;
}

Vst::ParameterInfo ParameterRecord(const ProductParameter& parameter)
{
  // The flags are independent bits, so a row can carry several: an automatable list gives
  // kCanAutomate | kIsList.
  const Vst::int32 flags = (parameter.automatable ? Vst::kCanAutomate : 0) |
                           (parameter.read_only ? Vst::kIsReadOnly : 0) | (parameter.is_list() ? Vst::kIsList : 0) |
                           (parameter.bypass ? Vst::kIsBypass : 0);
  // The host expects the default on the normalised scale, so the row's plain default is converted
  // by the row's own law first.
  return ParameterRecord(parameter.id, parameter.name, parameter.name, parameter.unit, parameter.step_count(),
                         parameter.normalized(parameter.default_value), flags);
}
} // namespace Varo
