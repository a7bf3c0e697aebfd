#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
// How a knob's travel maps onto the plain value.
enum class KnobLaw
{
  linear,
  logarithmic,
  // Plain value grows with the square of the travel: fine control near zero.
  square,
  // Whole steps: entry k of n entries sits at k / (n - 1).
  list
};

// How a value is written out.
enum class ValueText
{
  // One decimal: "-40.0 dB".
  decibels,
  // Three significant digits: "0.500 ms", "150 ms".
  milliseconds,
  // Whole: "100 Hz".
  hertz,
  // "4.0:1".
  ratio,
  // Whole: "100 %".
  percent,
  // The entry's name.
  entry,
  // One decimal, and the unit if there is one: "-2.0".
  number
};

// One row of a product's parameter table: the one place that says what the
// parameter is called, in what unit, over what range, from what default, how
// a knob moves it and how its value reads. Every binding, editor and saved
// state of the product reads it from here.
struct ProductParameter
{
  std::uint32_t id;
  std::string_view name;
  // Empty for lists and toggles.
  std::string_view unit;
  double minimum;
  double maximum;
  double default_value;
  KnobLaw law;
  ValueText text;
  std::span<const std::string_view> entries = {};
  bool automatable = true;
  bool read_only = false;
  bool bypass = false;
  // What the lowest or highest value reads as instead of its number ("-inf",
  // "Off"), or empty.
  std::string_view at_minimum = {};
  std::string_view at_maximum = {};
  // An action rather than a setting (a button that starts something): the
  // processor is told when it is switched on, and no state keeps it.
  bool momentary = false;

  bool is_list() const { return law == KnobLaw::list; }
  // Steps between the ends for lists, 0 for continuous values.
  int step_count() const { return is_list() ? static_cast<int>(entries.size()) - 1 : 0; }

  // Normalised values outside [0, 1] count as the nearest end, NaN as 0.
  double plain(double normalized) const;
  // Plain values are clamped to the range first; list values go to the
  // nearest entry.
  double normalized(double plain) const;
  // Within the range, list values on an entry; NaN becomes the default.
  double clamp(double plain) const;

  // The value with its unit, at the precision it is shown with.
  std::string format(double plain) const;
  // What `format` writes, with or without the unit (and a few spellings
  // around it: case, spaces, a decimal comma, a leading "+"). The plain value,
  // clamped to the range, or none for a text that is not one.
  std::optional<double> parse(std::string_view text) const;
};

// A product's whole table: the controls, whose IDs are their places (0, 1,
// ...), then the read-only meters, whose IDs follow each other from
// `first_meter_id`. An ID finds its row without a search: the audio thread
// looks rows up.
class ParameterTable
{
public:
  // Checks the layout when it is made at compile time: a row out of place
  // does not build.
  consteval ParameterTable(std::span<const ProductParameter> rows, std::size_t control_count,
                           std::uint32_t first_meter_id)
    : rows(rows), control_count(control_count), first_meter_id(first_meter_id)
  {
    if (control_count > rows.size() || first_meter_id < control_count)
    {
      throw "the controls must come first, below the meters' IDs";
    }
    for (std::size_t index = 0; index < rows.size(); ++index)
    {
      if (rows[index].id != IdAt(index))
      {
        throw "each row must sit at its ID";
      }
    }
  }

  constexpr std::span<const ProductParameter> Rows() const { return rows; }
  constexpr std::span<const ProductParameter> Controls() const { return rows.first(control_count); }
  constexpr std::span<const ProductParameter> Meters() const { return rows.subspan(control_count); }
  constexpr std::size_t ControlCount() const { return control_count; }
  constexpr std::size_t MeterCount() const { return rows.size() - control_count; }

  // The row of `id`, or null.
  const ProductParameter* Find(std::uint32_t id) const;
  constexpr bool IsControl(std::uint32_t id) const { return id < control_count; }
  // Where a meter sits among the meters, or none for an ID that names no meter.
  std::optional<std::size_t> MeterIndex(std::uint32_t id) const;
  constexpr std::uint32_t MeterId(std::size_t index) const
  {
    return first_meter_id + static_cast<std::uint32_t>(index);
  }

  // The default of every control, indexed by ID.
  std::vector<double> Defaults() const;

private:
  constexpr std::uint32_t IdAt(std::size_t index) const
  {
    return index < control_count ? static_cast<std::uint32_t>(index) : MeterId(index - control_count);
  }

  std::span<const ProductParameter> rows;
  std::size_t control_count;
  std::uint32_t first_meter_id;
};
} // namespace Varo
