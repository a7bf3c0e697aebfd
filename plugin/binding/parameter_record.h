#pragma once

#include "base/parameters/product_parameter.h"
#include "plugin/abi/iedit_controller.h"

#include <string_view>

namespace Varo
{
// The record getParameterInfo fills, in the root unit.
Vst::ParameterInfo ParameterRecord(Vst::ParamID id, std::string_view title, std::string_view short_title,
                                   std::string_view units, Vst::int32 step_count, double default_normalized,
                                   Vst::int32 flags);

// A table row's record: its name as title and short title, its flags from
// what the row says it is.
Vst::ParameterInfo ParameterRecord(const ProductParameter& parameter);
} // namespace Varo
