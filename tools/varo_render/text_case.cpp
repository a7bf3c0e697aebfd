/*
 * Both functions fold case through one helper that changes only A to Z, so the bytes of UTF-8
 * letters pass unchanged.
 */
#include "tools/varo_render/text_case.h"

#include <algorithm>

namespace Varo
{
namespace
{
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
} // namespace

std::string AsciiLowercase(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(), AsciiLower);
  return text;
}

bool SameWord(std::string_view a, std::string_view b)
{
  // Given both ends, equal rejects texts of different length.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
} // namespace Varo
