/*
 * Describes the controls and meters in one constant table and converts values by its rows. A
 * host's travel from 0 to 1 becomes a plain value through `plain` and returns through
 * `normalized`, while `format` and `parse` go between plain values and text. `normalized`,
 * `format` and the numeric path of `parse` bring their value into range with `clamp`.
 * `SettingsFrom` then turns a full set of plain values into what the chain takes. The table never
 * changes, so lookups share no mutable state.
 */
#include "gate/gate_parameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace Varo
{
namespace
{
// An entry's position in these lists is its plain value. Reordering one would change what saved
// values mean and which branch `SettingsFrom` takes: "RMS" at 1 selects `Detector::rms`.
constexpr std::string_view off_on[] = {"Off", "On"};
constexpr std::string_view detectors[] = {"Peak", "RMS"};
constexpr std::string_view sources[] = {"Internal", "External"};
constexpr std::string_view modes[] = {"Gate", "Duck"};
constexpr std::string_view slopes[] = {"12 dB/oct", "24 dB/oct"};
// Same order as `GateState`, from closed at 0 to open at 2.
constexpr std::string_view gate_states[] = {"Closed", "Hold", "Open"};
constexpr std::string_view presence[] = {"Absent", "Present"};
// There is no entry for `listening`, so "Set" is 1 here but 2 in `LearnOutcome`; an outcome needs
// mapping, not a cast.
constexpr std::string_view learn_results[] = {"None", "Set", "No quiet passage"};

// A row of the table: what it leaves out takes the defaults of GateParameter.
using Control = GateParameter;

// The range runs from 0 to the last index, so three entries give a maximum of 2. The list needs at
// least one entry, since `size() - 1` wraps on an empty one.
constexpr GateParameter List(std::uint32_t id, std::string_view name, std::span<const std::string_view> entries,
                             double default_index, bool automatable = true, bool bypass = false)
{
  return {id, name, "", 0, static_cast<double>(entries.size() - 1), default_index, KnobLaw::list, ValueText::entry,
          entries, automatable, false, bypass};
}

constexpr GateParameter Meter(std::uint32_t id, std::string_view name, std::string_view unit, double minimum,
                              double maximum, double default_value)
{
  return {id, name, unit, minimum, maximum, default_value, KnobLaw::linear, ValueText::decibels, {}, false, true};
}

// Starts from a list that is not automatable and resting at entry 0, then marks it as a meter.
constexpr GateParameter ListMeter(std::uint32_t id, std::string_view name, std::span<const std::string_view> entries)
{
  GateParameter meter = List(id, name, entries, 0, false);
  meter.read_only = true;
  return meter;
}

using enum KnobLaw;
using enum ValueText;

// Positional rows follow the member order of `GateParameter`. A logarithmic row needs a minimum
// above zero, because the conversions divide by it. The ends that read "-inf" or "Off" (-100 dB,
// 10 Hz, 20000 Hz) equal the constants in `GateSettings` at which the range mutes and the filters
// leave the path, so each pair must change together.
constexpr GateParameter parameters[] = {
  Control{gate_threshold, "Threshold", "dB", -100, 0, -40, linear, decibels},
  Control{gate_hysteresis, "Hysteresis", "dB", 0, 40, 3, linear, decibels},
  Control{gate_ratio, "Ratio", ":1", 1, 100, 100, logarithmic, ratio},
  Control{gate_knee, "Knee", "dB", 0, 24, 6, linear, decibels},
  Control{.id = gate_range, .name = "Range", .unit = "dB", .minimum = -100, .maximum = 0, .default_value = -40,
          .law = linear, .text = decibels, .at_minimum = "-inf"},
  Control{gate_attack, "Attack", "ms", 0.01, 1000, 0.5, logarithmic, milliseconds},
  Control{gate_hold, "Hold", "ms", 0, 2000, 50, square, milliseconds},
  Control{gate_release, "Release", "ms", 1, 5000, 150, logarithmic, milliseconds},
  Control{.id = gate_lookahead, .name = "Lookahead", .unit = "ms", .minimum = 0, .maximum = 50,
          .default_value = 0, .law = linear, .text = milliseconds, .automatable = false},
  List(gate_detector, "Detector", detectors, 1),
  Control{gate_reactivity, "Reactivity", "ms", 0.1, 100, 10, logarithmic, milliseconds},
  List(gate_sidechain, "Sidechain", sources, 0),
  Control{.id = gate_sidechain_highpass, .name = "SC high-pass", .unit = "Hz", .minimum = 10, .maximum = 8000,
          .default_value = 10, .law = logarithmic, .text = hertz, .at_minimum = "Off"},
  Control{.id = gate_sidechain_lowpass, .name = "SC low-pass", .unit = "Hz", .minimum = 20, .maximum = 20000,
          .default_value = 20000, .law = logarithmic, .text = hertz, .at_maximum = "Off"},
  List(gate_sidechain_listen, "SC listen", off_on, 0),
  Control{gate_stereo_link, "Stereo link", "%", 0, 100, 100, linear, percent},
  Control{gate_mix, "Mix", "%", 0, 100, 100, linear, percent},
  Control{gate_output, "Output", "dB", -24, 24, 0, linear, decibels},
  List(gate_learn, "Learn", off_on, 0, false),
  List(gate_bypass, "Bypass", off_on, 0, true, true),
  List(gate_mode, "Mode", modes, 0),
  List(gate_sidechain_slope, "SC slope", slopes, 0),
  Meter(gate_gain_reduction_meter, "Gain reduction", "dB", -100, 0, 0),
  Meter(gate_input_meter, "Input level", "dB", -100, 12, -100),
  Meter(gate_output_meter, "Output level", "dB", -100, 12, -100),
  ListMeter(gate_state_meter, "Gate", gate_states),
  ListMeter(gate_sidechain_meter, "Sidechain signal", presence),
  ListMeter(gate_learn_meter, "Learn result", learn_results),
};

// Controls sit at their IDs and the meters follow in ID order, so that an ID
// finds its parameter without a search: the audio thread looks them up.
constexpr bool InIdOrder()
{
  for (std::size_t index = 0; index < std::size(parameters); ++index)
  {
    const auto controls = static_cast<std::size_t>(gate_control_count);
    // Index 21 must hold ID 21, while index 22 is the first meter and must hold ID 100.
    const std::uint32_t id = index < controls ? static_cast<std::uint32_t>(index) : GateMeterId(index - controls);
    if (parameters[index].id != id)
    {
      return false;
    }
  }
  return true;
}
// Lookups index the table by these counts, so a row added without its count, or put out of order,
// has to stop the build.
static_assert(std::size(parameters) == static_cast<std::size_t>(gate_control_count + gate_meter_count));
static_assert(InIdOrder());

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
  // 150 comes out as "150." and 999.6 as "1.00e+03"; printed again they read "150" and "1000". 0.5
  // stays "0.500".
  if (digits.back() == '.' || digits.find('e') != std::string::npos)
  {
    digits = Printed("%.0f", value);
  }
  return digits + " ms";
}

// Changes ASCII letters only, so matching does not depend on the locale.
std::string Lower(std::string_view text)
{
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return lower;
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
  const std::string lower_unit = Lower(unit);
  // The length test comes before the subtraction, which would wrap for a text shorter than the
  // unit. With the unit ":1", "4:1" leaves "4".
  if (!lower_unit.empty() && lower.size() >= lower_unit.size() &&
      lower.substr(lower.size() - lower_unit.size()) == lower_unit)
  {
    lower.remove_suffix(lower_unit.size());
  }
  return std::string(Trimmed(lower));
}

// The whole text as one finite number.
std::optional<double> Number(std::string text)
{
  // `from_chars` wants a decimal point and takes no leading plus, so both are dealt with first:
  // "+2,5" reads as 2.5.
  std::replace(text.begin(), text.end(), ',', '.');
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+')
  {
    digits.remove_prefix(1);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end test refuses trailing text such as "5x", and the finite test refuses "inf" and "nan",
  // which `from_chars` accepts.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
  {
    return std::nullopt;
  }
  return value;
}
} // namespace

// NaN needs its own test: its comparisons are all false, so it would pass through `std::clamp` and
// reach the index cast in `format`. Infinities go to the nearest end.
double GateParameter::clamp(double value) const
{
  if (std::isnan(value))
  {
    return default_value;
  }
  const double within = std::clamp(value, minimum, maximum);
  return is_list() ? std::round(within) : within;
}

// Maps travel to the plain value by the row's law. Halfway, Ratio (1 to 100, logarithmic) gives 1
// * 100^0.5 = 10, and Hold (0 to 2000, square) gives 0.25 * 2000 = 500 ms. The outer limits keep
// rounding errors from carrying a result past the range.
double GateParameter::plain(double normalized_value) const
{
  const double travel = std::isnan(normalized_value) ? 0.0 : std::clamp(normalized_value, 0.0, 1.0);
  switch (law)
  {
  case KnobLaw::linear:
    return std::min(minimum + travel * (maximum - minimum), maximum);
  case KnobLaw::logarithmic:
    return std::clamp(minimum * std::pow(maximum / minimum, travel), minimum, maximum);
  case KnobLaw::square:
    return std::min(minimum + travel * travel * (maximum - minimum), maximum);
  case KnobLaw::list:
    // Splits the travel into equal zones, one for each entry. With three entries, 0.5 gives
    // floor(1.5) = 1; travel 1 gives 3, which the limit brings back to 2.
    return std::min(std::floor(travel * (maximum + 1)), maximum);
  }
  return minimum;
}

// The inverse of `plain` for continuous laws: Hold at 500 ms gives sqrt(500 / 2000) = 0.5. The
// continuous laws divide by the width of the range, or by its logarithm, so a row's maximum must
// lie above its minimum.
double GateParameter::normalized(double plain_value) const
{
  const double value = clamp(plain_value);
  switch (law)
  {
  case KnobLaw::linear:
    return (value - minimum) / (maximum - minimum);
  case KnobLaw::logarithmic:
    return std::clamp(std::log(value / minimum) / std::log(maximum / minimum), 0.0, 1.0);
  case KnobLaw::square:
    return std::sqrt((value - minimum) / (maximum - minimum));
  case KnobLaw::list:
    // A list with a single entry has a maximum of 0 and would divide by zero.
    return maximum > 0 ? value / maximum : 0.0;
  }
  return 0;
}

std::string GateParameter::format(double plain_value) const
{
  const double value = clamp(plain_value);
  // The exact ends are tested before rounding; the decibel and hertz cases test again afterwards,
  // for values that only round to an end.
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
    // On Range, -99.97 rounds to -100.0 and so reads "-inf". On Output, -0.04 rounds to a negative
    // zero and prints as "0.0 dB".
    const double tenths = WithoutNegativeZero(std::round(value * 10) / 10);
    if (!at_minimum.empty() && tenths <= minimum)
    {
      return std::string(at_minimum);
    }
    return Printed("%.1f dB", tenths);
  }
  case ValueText::milliseconds:
    return Milliseconds(value);
  case ValueText::hertz:
  {
    // A value that shows as the end's number reads as the end.
    const double whole = std::round(value);
    // The high-pass labels only its minimum and the low-pass only its maximum: 10.4 on the first
    // and 19999.6 on the second both read "Off".
    if ((!at_minimum.empty() && whole <= minimum) || (!at_maximum.empty() && whole >= maximum))
    {
      return std::string(whole <= minimum ? at_minimum : at_maximum);
    }
    return Printed("%.0f Hz", whole);
  }
  case ValueText::ratio:
    return Printed("%.1f:1", value);
  case ValueText::percent:
    return Printed("%.0f %%", WithoutNegativeZero(std::round(value)));
  case ValueText::entry:
    // `clamp` has already rounded the value to an index within `entries`.
    return std::string(entries[static_cast<std::size_t>(value)]);
  }
  return {};
}

// Lists match a whole entry name, ignoring case and outer spaces, and never a number. Other values
// lose their unit, then are tried as an end label and only then as a number. Labels must come
// first, as `Number` refuses "-inf".
std::optional<double> GateParameter::parse(std::string_view written) const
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

std::span<const GateParameter> GateParameters()
{
  return parameters;
}

// Control IDs are table positions; meter IDs continue after the controls, so 100 finds row 22. The
// pointer refers to the constant table and stays valid.
const GateParameter* FindGateParameter(std::uint32_t id)
{
  const auto controls = static_cast<std::uint32_t>(gate_control_count);
  if (id < controls)
  {
    return &parameters[id];
  }
  const std::optional<std::size_t> meter = GateMeterIndex(id);
  return meter ? &parameters[controls + *meter] : nullptr;
}

std::optional<std::size_t> GateMeterIndex(std::uint32_t id)
{
  // IDs below the meters wrap past the end.
  const std::uint32_t meter = id - gate_gain_reduction_meter;
  // ID 103 gives 3, while 50 wraps to 4294967246 and fails the comparison, so one test covers both
  // sides.
  return meter < static_cast<std::uint32_t>(gate_meter_count) ? std::optional<std::size_t>(meter) : std::nullopt;
}

GateControlValues DefaultControlValues()
{
  GateControlValues values{};
  for (int id = 0; id < gate_control_count; ++id)
  {
    values[static_cast<std::size_t>(id)] = parameters[id].default_value;
  }
  return values;
}

// Copies plain values without clamping them. Learn is the one control with no setting here, so its
// value has to be read elsewhere.
GateSettings SettingsFrom(const GateControlValues& values)
{
  const auto value = [&values](GateParameterId id) { return values[id]; };
  // Toggles and two-entry lists hold 0 or 1, so the middle separates them without comparing
  // doubles for equality.
  const auto choice = [&values](GateParameterId id) { return values[id] > 0.5; };
  GateSettings settings;
  settings.threshold_db = value(gate_threshold);
  settings.hysteresis_db = value(gate_hysteresis);
  settings.ratio = value(gate_ratio);
  settings.knee_db = value(gate_knee);
  settings.range_db = value(gate_range);
  settings.attack_ms = value(gate_attack);
  settings.hold_ms = value(gate_hold);
  settings.release_ms = value(gate_release);
  settings.lookahead_ms = value(gate_lookahead);
  settings.detector = choice(gate_detector) ? GateSettings::Detector::rms : GateSettings::Detector::peak;
  settings.reactivity_ms = value(gate_reactivity);
  settings.external_sidechain = choice(gate_sidechain);
  settings.sidechain_highpass_hz = value(gate_sidechain_highpass);
  settings.sidechain_lowpass_hz = value(gate_sidechain_lowpass);
  settings.sidechain_listen = choice(gate_sidechain_listen);
  // The table works in percent and the chain in fractions: 50 becomes 0.5.
  settings.stereo_link = value(gate_stereo_link) / 100;
  settings.mix = value(gate_mix) / 100;
  settings.output_db = value(gate_output);
  settings.mode = choice(gate_mode) ? GateSettings::Mode::duck : GateSettings::Mode::gate;
  settings.sidechain_slope_24 = choice(gate_sidechain_slope);
  settings.bypass = choice(gate_bypass);
  return settings;
}
} // namespace Varo
