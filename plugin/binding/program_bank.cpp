/*
 * Turns a product's factory programs into the one list parameter that selects among them.
 */
#include "plugin/binding/program_bank.h"

namespace Varo
{
ProductParameter ProgramParameter(const ProgramBank& bank)
{
  // Plain values are menu positions: three programs give a range of 0 to 2.
  return {.id = bank.parameter,
          .name = "Program",
          .unit = "",
          .minimum = 0,
          .maximum = static_cast<double>(bank.Count()) - 1,
          .default_value = 0,
          .law = KnobLaw::list,
          .text = ValueText::entry,
          .entries = bank.names};
}
} // namespace Varo
