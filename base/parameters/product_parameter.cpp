/*
 * Converts a parameter's value between knob travel, plain value and written text, and finds table
 * rows by ID. A row's `law` picks the curve that `plain` applies and `normalized` inverts, while
 * its `text` picks how `format` writes. `normalized` and `format` first pass their input through
 * `clamp`, and `parse` ends with it for typed numbers, so the range and NaN rules for plain values
 * live there. The methods only read the row, so they need no order of calls.
 */
#include "base/parameters/product_parameter.h"

#include "base/text/ascii_case.h"
#include "base/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Varo
{
namespace
{
std::string Printed(const char* format, double value)
{
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

// Rounding can leave a negative zero, which would print as "-0.0".
double WithoutNegativeZero(double value)
{
  return value == 0 ? 0.0 : value;
}

std::string Milliseconds(double value)
{
  if (value <= 0)
  {
    return "0 ms";
  }
  // Three significant digits, trailing zeros kept; from 100 on, whole numbers
  // (which "%#.3g" would write as "100." or in exponent form).
  std::string digits = Printed("%#.3g", value);
  // 99.96 is below 100 but rounds to "100.", so the printed text is tested and not the value; 1234
  // comes out as "1.23e+03" and is printed again as "1234".
  if (digits.back() == '.' || digits.find('e') != std::string::npos)
  {
    digits = Printed("%.0f", value);
  }
  return digits + " ms";
}

std::string Lower(std::string_view text)
{
  return AsciiLowercase(std::string(text));
}

std::string_view Trimmed(std::string_view text)
{
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front()))
  {
    text.remove_prefix(1);
  }
  while (!text.empty() && space(text.back()))
  {
    text.remove_suffix(1);
  }
  return text;
}

// The text without the unit at its end, if it has it.
std::string WithoutUnit(std::string_view lower, std::string_view unit)
{
  // Only the unit is lowered here, so the caller must pass text already in lower case. "-40.0 db"
  // with the unit "dB" becomes "-40.0", the last trim taking the space.
  const std::string lower_unit = Lower(unit);
  if (!lower_unit.empty() && lower.size() >= lower_unit.size() &&
      lower.substr(lower.size() - lower_unit.size()) == lower_unit)
  {
    lower.remove_suffix(lower_unit.size());
  }
  return std::string(Trimmed(lower));
}

// The whole text as one finite number.
std::optional<double> Number(std::string_view text)
{
  const std::string digits = WithDecimalPoint(text);
  const std::optional<NumberRead> number = ReadNumber(digits);
  // The number must use up the whole text: "1,5" reads as 1.5, but "12abc" stops after two
  // characters and is refused.
  if (!number || number->length != digits.size())
  {
    return std::nullopt;
  }
  return number->value;
}
} // namespace

double ProductParameter::clamp(double value) const
{
  // std::clamp would hand a NaN straight back, since its comparisons with NaN are all false.
  if (std::isnan(value))
  {
    return default_value;
  }
  const double within = std::clamp(value, minimum, maximum);
  return is_list() ? std::round(within) : within;
}

double ProductParameter::plain(double normalized_value) const
{
  const double travel = std::isnan(normalized_value) ? 0.0 : std::clamp(normalized_value, 0.0, 1.0);
  switch (law)
  {
  // Rounding in the sum could land just above the maximum, hence the outer min.
  case KnobLaw::linear: return std::min(minimum + travel * (maximum - minimum), maximum);
  // Equal travel multiplies by equal factors, so the minimum must be above zero. From 20 to 20000,
  // half travel gives 20 * sqrt(1000), about 632.
  case KnobLaw::logarithmic: return std::clamp(minimum * std::pow(maximum / minimum, travel), minimum, maximum);
  case KnobLaw::square: return std::min(minimum + travel * travel * (maximum - minimum), maximum);
  // Cuts the travel into maximum + 1 equal zones. With a maximum of 3, entry 2 owns 0.5 up to
  // 0.75, which contains its own normalised place 2 / 3, so it survives the round trip.
  case KnobLaw::list: return std::min(std::floor(travel * (maximum + 1)), maximum);
  }
  return minimum;
}

double ProductParameter::normalized(double plain_value) const
{
  const double value = clamp(plain_value);
  switch (law)
  {
  // The linear and square laws divide by the range, so the maximum must lie above the minimum.
  case KnobLaw::linear: return (value - minimum) / (maximum - minimum);
  case KnobLaw::logarithmic: return std::clamp(std::log(value / minimum) / std::log(maximum / minimum), 0.0, 1.0);
  case KnobLaw::square: return std::sqrt((value - minimum) / (maximum - minimum));
  // A list with a single entry has the maximum 0, and dividing by it would give NaN.
  case KnobLaw::list: return maximum > 0 ? value / maximum : 0.0;
  }
  return 0;
}

std::string ProductParameter::format(double plain_value) const
{
  const double value = clamp(plain_value);
  if (!at_minimum.empty() && value <= minimum)
  {
    return std::string(at_minimum);
  }
  if (!at_maximum.empty() && value >= maximum)
  {
    return std::string(at_maximum);
  }
  switch (text)
  {
  case ValueText::decibels:
  {
    const double tenths = WithoutNegativeZero(std::round(value * 10) / 10);
    // Tested again after rounding: with a minimum of -80, the value -79.96 would print as -80.0
    // and so takes the end's text.
    if (!at_minimum.empty() && tenths <= minimum)
    {
      return std::string(at_minimum);
    }
    return Printed("%.1f dB", tenths);
  }
  case ValueText::milliseconds: return Milliseconds(value);
  case ValueText::hertz:
  {
    // A value that shows as the end's number reads as the end.
    const double whole = std::round(value);
    if ((!at_minimum.empty() && whole <= minimum) || (!at_maximum.empty() && whole >= maximum))
    {
      return std::string(whole <= minimum ? at_minimum : at_maximum);
    }
    return Printed("%.0f Hz", whole);
  }
  case ValueText::ratio: return Printed("%.1f:1", value);
  case ValueText::percent: return Printed("%.0f %%", WithoutNegativeZero(std::round(value)));
  // For a list row `clamp` has already rounded to a whole index; the row's maximum must stay below
  // the number of entries.
  case ValueText::entry: return std::string(entries[static_cast<std::size_t>(value)]);
  case ValueText::number:
  {
    std::string number = Printed("%.1f", WithoutNegativeZero(std::round(value * 10) / 10));
    if (!unit.empty())
    {
      number += ' ';
      number += unit;
    }
    return number;
  }
  }
  return {};
}

std::optional<double> ProductParameter::parse(std::string_view written) const
{
  const std::string lower = Lower(Trimmed(written));
  if (is_list())
  {
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
      if (lower == Lower(entries[index]))
      {
        return static_cast<double>(index);
      }
    }
    return std::nullopt;
  }
  // The unit goes before the ends' texts are compared, so "-inf dB" matches "-inf". Those texts
  // must be tried before `Number`, which accepts finite numbers only.
  const std::string bare = WithoutUnit(lower, unit);
  if (!at_minimum.empty() && bare == Lower(at_minimum))
  {
    return minimum;
  }
  if (!at_maximum.empty() && bare == Lower(at_maximum))
  {
    return maximum;
  }
  const std::optional<double> number = Number(bare);
  if (!number)
  {
    return std::nullopt;
  }
  return clamp(*number);
}

const ProductParameter* ParameterTable::Find(std::uint32_t id) const
{
  if (IsControl(id))
  {
    return &rows[id];
  }
  const std::optional<std::size_t> meter = MeterIndex(id);
  return meter ? &rows[control_count + *meter] : nullptr;
}

std::optional<std::size_t> ParameterTable::MeterIndex(std::uint32_t id) const
{
  // IDs below the meters wrap past the end.
  const std::uint32_t meter = id - first_meter_id;
  // With `first_meter_id` 100, ID 102 gives 2, while ID 99 wraps to 4294967295 and fails this one
  // comparison.
  return meter < MeterCount() ? std::optional<std::size_t>(meter) : std::nullopt;
}

// Builds a new vector on each call, so unlike `Find` it allocates.
std::vector<double> ParameterTable::Defaults() const
{
  std::vector<double> values;
  for (const ProductParameter& control : Controls())
  {
    values.push_back(control.default_value);
  }
  return values;
}
} // namespace Varo
