#pragma once

#include "base/text/ascii_case.h"

#include <string_view>

namespace Varo
{
// Titles, units and file extensions compare as their ASCII words, whatever
// the locale (AsciiLowercase makes them small).
bool SameWord(std::string_view a, std::string_view b);
} // namespace Varo
