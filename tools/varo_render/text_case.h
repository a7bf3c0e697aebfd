#pragma once

#include <string>
#include <string_view>

namespace Varo
{
// Letters A to Z made small whatever the locale; every other byte stays, so
// titles, units and file extensions compare as their ASCII words.
std::string AsciiLowercase(std::string text);

// The same words, ASCII case ignored.
bool SameWord(std::string_view a, std::string_view b);
} // namespace Varo
