/*
 * Turns the expander's parameter definitions into the product table that bindings read. Row
 * converts each of the five definitions, using its index as the id, and a handwritten Bypass row
 * comes last. All of it is evaluated at compile time, and static assertions stop the build when
 * the definitions no longer fit what the rows assume.
 */
#include "products/expander/parameters/expander_product_parameters.h"

#include "products/expander/parameters/parameter_table.h"

#include <array>
#include <string_view>

namespace Varo
{
namespace
{
constexpr std::string_view off_on[] = {"Off", "On"};

// Every knob moves its value with the square of its travel.
static_assert(
  []
  {
    // Row writes the square law outright and never reads the shape, so a definition with another
    // shape has to fail the build.
    for (const ParameterDefinition& definition : expander_parameters)
    {
      if (definition.shape != 2.0)
      {
        return false;
      }
    }
    return true;
  }());

// For example, Row(3) reads Slope: its label "-" becomes an empty unit, and the name selects ratio
// text. Row(4), Softness, has the same label but falls through to a plain number.
constexpr ProductParameter Row(std::uint32_t id)
{
  const ParameterDefinition& definition = expander_parameters[id];
  const std::string_view label = definition.label;
  // A label of "-" says the value has no unit.
  const std::string_view unit = label == "-" ? "" : label;
  // Slope is the expansion ratio; Softness a plain number.
  const ValueText text = label == "ms"                                  ? ValueText::milliseconds
                         : label == "dB"                                ? ValueText::decibels
                         : std::string_view(definition.name) == "Slope" ? ValueText::ratio
                                                                        : ValueText::number;
  return {id,  definition.name, unit, definition.minimum, definition.maximum, definition.default_value, KnobLaw::square,
          text};
}

constexpr std::array<ProductParameter, expander_control_count> rows = {
  Row(0),
  Row(1),
  Row(2),
  Row(3),
  Row(4),
  ProductParameter{.id = expander_bypass,
                   .name = "Bypass",
                   .unit = "",
                   .minimum = 0,
                   .maximum = 1,
                   .default_value = 0,
                   .law = KnobLaw::list,
                   .text = ValueText::entry,
                   .entries = off_on,
                   .bypass = true},
};
// The added one is Bypass, so a new definition without its own Row call stops the build.
static_assert(expander_parameters.size() + 1 == rows.size());

constexpr ParameterTable table(rows, rows.size(), rows.size());
} // namespace

const ParameterTable& ExpanderParameterTable()
{
  return table;
}
} // namespace Varo
