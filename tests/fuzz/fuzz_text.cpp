/*
 * Turns fuzz bytes into a fixed-size host text, filling the units the input does not reach with
 * terminators or with '#'.
 */
#include "fuzz/fuzz_text.h"

#include <algorithm>

namespace Varo::Fuzzing
{
std::unique_ptr<Vst::TChar[]> HostTextFrom(FuzzInput& input, bool mostly_printable)
{
  auto text = std::make_unique<Vst::TChar[]>(text_units);
  const bool terminated = input.Bool();
  // A unit takes two bytes; a terminated text keeps its last unit free for the zero.
  const std::size_t units = std::min(input.Remaining() / 2, terminated ? text_units - 1 : text_units);
  for (std::size_t unit = 0; unit < units; ++unit)
  {
    const auto raw = input.Raw<Vst::TChar>();
    // Maps onto 0x20 to 0x7E.
    text[unit] = mostly_printable && raw < 0x8000 ? static_cast<Vst::TChar>(0x20 + raw % 0x5F) : raw;
  }
  std::fill(text.get() + units, text.get() + text_units, terminated ? u'\0' : u'#');
  return text;
}
} // namespace Varo::Fuzzing
