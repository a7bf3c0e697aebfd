/*
 * Reads a number from the start of a text with std::from_chars, which ignores the locale and takes
 * only a point, hence the separate comma step.
 */
#include "base/text/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Varo
{
std::string WithDecimalPoint(std::string_view text)
{
  std::string pointed(text);
  if (const std::size_t comma = pointed.find(','); comma != std::string::npos)
  {
    pointed[comma] = '.';
  }
  return pointed;
}

std::optional<NumberRead> ReadNumber(std::string_view text)
{
  // std::from_chars accepts no leading plus, so one is skipped here.
  const std::size_t sign = !text.empty() && text.front() == '+' ? 1 : 0;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data() + sign, text.data() + text.size(), value);
  if (error != std::errc() || !std::isfinite(value))
  {
    return std::nullopt;
  }
  // Counted from the text's start, plus sign included: "+2.5 dB" gives 4.
  return NumberRead{value, static_cast<std::size_t>(end - text.data())};
}
} // namespace Varo
