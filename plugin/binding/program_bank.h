#pragma once

#include "base/parameters/product_parameter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Varo
{
// A product's factory programs as the host sees them: the root unit's
// program list, and the list parameter flagged as the program change that
// selects one. A program is every control's plain value, prebuilt, so that
// the audio thread applies one without allocating; a momentary control away
// from its default (a Learn button on) acts when the program is selected.
struct ProgramBank
{
  // The Program parameter's ID: outside the table's controls and meters.
  std::uint32_t parameter;
  // The list's name in the host's program menu.
  std::string_view list_name;
  // In menu order.
  std::span<const std::string_view> names;
  // Program k's values, indexed by control ID, from k times the control
  // count on; a bank short of values, or without programs, lists none.
  std::span<const double> values;

  std::size_t Count() const { return names.size(); }
  std::span<const double> Values(std::size_t program) const
  {
    const std::size_t controls = values.size() / names.size();
    return values.subspan(program * controls, controls);
  }
};

// The Program parameter's row: a list of the program names, the first at
// first, that a host may automate like any other.
ProductParameter ProgramParameter(const ProgramBank& bank);
} // namespace Varo
