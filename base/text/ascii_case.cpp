/*
 * Lowers A to Z by arithmetic on the character codes and compares texts through that same mapping,
 * one byte at a time.
 */
#include "base/text/ascii_case.h"

#include <algorithm>

namespace Varo
{
char AsciiLower(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLowercase(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(), AsciiLower);
  return text;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
  // Given both ends, std::equal also compares lengths, so "dB" and "dBFS" differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
} // namespace Varo
