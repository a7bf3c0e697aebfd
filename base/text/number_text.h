#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Varo
{
// Numbers as people type them into a host's value field, read the same
// whatever the locale a host has set.

// The text with its first comma, a decimal comma, made a point.
std::string WithDecimalPoint(std::string_view text);

struct NumberRead
{
  double value;
  // The characters it took from the start of the text.
  std::size_t length;
};

// The finite decimal number at the very start of `text`, after at most one
// plus sign; none when there is none, or it is out of range.
std::optional<NumberRead> ReadNumber(std::string_view text);
} // namespace Varo
