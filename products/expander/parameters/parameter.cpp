/*
 * Keeps one parameter's range and value, and converts between knob travel from 0 to 1 and plain
 * values by a power curve. Define comes first, since the conversions and the text depend on the
 * range, shape and precision it sets. Of the conversions, PlainFromNormalized alone stores its
 * result.
 */
#include "products/expander/parameters/parameter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Varo
{
namespace
{
// Names, labels and groups hold at most 31 characters.
std::string limited(const char* text)
{
  return std::string(text).substr(0, 31);
}
} // namespace

void Parameter::Define(const char* new_name, double new_default, double new_minimum, double new_maximum,
                       double new_step, const char* new_label, double new_shape)
{
  if (record_kind == Kind::unset)
  {
    record_kind = Kind::real;
  }
  name = limited(new_name);
  label = limited(new_label);
  group.clear();
  Set(new_default);
  default_value = new_default;
  minimum = new_minimum;
  // A maximum below the minimum is raised to it, so Clamp never sees a reversed range.
  maximum = std::max(new_maximum, new_minimum);
  step = new_step;
  display_precision = 0;
  // Counts the decimals the step needs: 0.1 becomes 1 after one multiplication and gives 1, while
  // a step of 1 gives 0. The limit of six ends the loop for steps that never become whole.
  for (double scaled = new_step; scaled != std::floor(scaled) && display_precision < 6; scaled *= 10)
  {
    ++display_precision;
  }
  shape = 1.0;
  shape = new_shape;
}

double Parameter::Clamp(double plain) const
{
  if (plain < minimum)
  {
    return minimum;
  }
  if (plain > maximum)
  {
    return maximum;
  }
  return plain;
}

double Parameter::PlainOf(double normalized) const
{
  // With a range of 1 to 100 and shape 2, half travel gives 1 + 99 * 0.25 = 25.75.
  return minimum + (maximum - minimum) * std::pow(normalized, shape);
}

double Parameter::StoredPlainOf(double normalized) const
{
  const double plain = PlainOf(normalized);
  // A NaN fails the comparison too, and so becomes the maximum.
  return plain < maximum ? plain : maximum;
}

double Parameter::PlainFromNormalized(double normalized)
{
  const double plain = StoredPlainOf(normalized);
  Set(plain);
  return plain;
}

double Parameter::NormalizedFromPlain(double plain) const
{
  // Clamping first keeps the base between 0 and 1. In the range 1 to 100 with shape 2, 25.75 gives
  // 24.75 / 99 = 0.25, whose root is 0.5. The range needs a width, as it is the divisor.
  return std::pow((Clamp(plain) - minimum) / (maximum - minimum), 1.0 / shape);
}

void Parameter::FormatValue(double plain, char* text) const
{
  // to_chars keeps the text the same whatever C locale the host has set.
  std::to_chars_result result{};
  if (display_precision == 0)
  {
    // Truncation toward zero; values past the integer range show its ends.
    int32_t whole = 0;
    // Converting a double outside the integer's range is undefined in C++, so the ends are tested
    // first; NaN keeps the 0.
    if (plain >= 2147483647.0)
    {
      whole = std::numeric_limits<int32_t>::max();
    }
    else if (plain <= -2147483648.0)
    {
      whole = std::numeric_limits<int32_t>::min();
    }
    else if (!std::isnan(plain))
    {
      whole = static_cast<int32_t>(plain);
    }
    result = std::to_chars(text, text + text_size - 1, whole);
  }
  else
  {
    // One character stays free for the closing zero. If the text does not fit, the buffer ends up
    // as an empty string.
    result = std::to_chars(text, text + text_size - 1, plain, std::chars_format::fixed, display_precision);
  }
  *(result.ec == std::errc() ? result.ptr : text) = 0;
}
} // namespace Varo
