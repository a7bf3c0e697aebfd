#pragma once

#include <string>
#include <string_view>

namespace Varo
{
// Letters A to Z made small whatever the locale a host has set; every other
// byte stays, so that titles, units, list entries and file extensions
// compare as their ASCII words.
char AsciiLower(char c);
std::string AsciiLowercase(std::string text);

// Whether two texts are the same but for the case of their ASCII letters.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);
} // namespace Varo
