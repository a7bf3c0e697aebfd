#pragma once

#include "base/parameters/product_parameter.h"

#include <cstdint>

namespace Varo
{
// The expander's controls as rows of a product table, for the bindings that
// read one: the five of its parameter table at their indices, then Bypass.
// It has no meters.
inline constexpr std::uint32_t expander_bypass = 5;
inline constexpr int expander_control_count = 6;

const ParameterTable& ExpanderParameterTable();
} // namespace Varo
