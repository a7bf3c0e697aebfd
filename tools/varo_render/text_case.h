#pragma once

#include "base/text/ascii_case.h"

#include <cstddef>
#include <string_view>

namespace Varo
{
// Titles, units and file extensions compare as their ASCII words, whatever
// the locale (AsciiLowercase makes them small).
bool SameWord(std::string_view a, std::string_view b);

// The columns UTF-8 text takes on a terminal: its code points.
std::size_t TextWidth(std::string_view text);
} // namespace Varo
