/*
 * Compares words ignoring ASCII case and counts code points in UTF-8.
 */
#include "tools/varo_render/text_case.h"

#include <algorithm>

namespace Varo
{
bool SameWord(std::string_view a, std::string_view b)
{
  return SameIgnoringAsciiCase(a, b);
}

std::size_t TextWidth(std::string_view text)
{
  // Continuation bytes look like 10xxxxxx; skipping them counts C3 A9 as one.
  return static_cast<std::size_t>(
    std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
} // namespace Varo
