/*
 * Holds the gate's parameter table and converts between its plain values and GateSettings. The
 * rows are built at compile time by small helpers, with defaults taken from a default-made
 * GateSettings, so the table and the chain start from the same numbers. SettingsFrom turns an
 * array of plain values indexed by ID into settings, and ValuesFrom goes the other way. The two
 * must change together: both scale the percent controls by 100 and treat a two-way list as a bool.
 */
#include "products/gate/parameters/gate_parameters.h"

namespace Varo
{
namespace
{
constexpr std::string_view off_on[] = {"Off", "On"};
// An entry's position is its plain value, so the order here must match the choices in SettingsFrom
// and ValuesFrom: position 1 is RMS.
constexpr std::string_view detectors[] = {"Peak", "RMS"};
constexpr std::string_view sources[] = {"Internal", "External"};
constexpr std::string_view modes[] = {"Gate", "Duck"};
constexpr std::string_view slopes[] = {"12 dB/oct", "24 dB/oct"};
// The LV2 editor turns these positions into a GateState, so their order is fixed: 0 closed, 1
// hold, 2 open.
constexpr std::string_view gate_states[] = {"Closed", "Hold", "Open"};
constexpr std::string_view presence[] = {"Absent", "Present"};
// The LV2 editor tells the outcomes apart by position: anything above 0 means Learn has finished,
// and 1 alone means that it set the threshold.
constexpr std::string_view learn_results[] = {"None", "Set", "No quiet passage"};

// A row of the table: what it leaves out takes the defaults of GateParameter.
using Control = GateParameter;

// Makes a row whose plain value is an index into `entries`, running from 0 to the last index: two
// entries give 0 to 1, three give 0 to 2. `entries` must not be empty, or the size less one would
// wrap round. The row keeps a view of the names, so they must outlive the table.
constexpr GateParameter List(std::uint32_t id, std::string_view name, std::span<const std::string_view> entries,
                             double default_index, bool automatable = true, bool bypass = false)
{
  return {id,
          name,
          "",
          0,
          static_cast<double>(entries.size() - 1),
          default_index,
          KnobLaw::list,
          ValueText::entry,
          entries,
          automatable,
          false,
          bypass};
}

// Makes a read-only row in decibels that hosts cannot automate; the last two values are the
// automatable and read-only marks.
constexpr GateParameter Meter(std::uint32_t id, std::string_view name, std::string_view unit, double minimum,
                              double maximum, double default_value)
{
  return {id, name, unit, minimum, maximum, default_value, KnobLaw::linear, ValueText::decibels, {}, false, true};
}

// Builds on List, starting at entry 0 and not automatable, then marks the row read-only, which
// List itself leaves off.
constexpr GateParameter ListMeter(std::uint32_t id, std::string_view name, std::span<const std::string_view> entries)
{
  GateParameter meter = List(id, name, entries, 0, false);
  meter.read_only = true;
  return meter;
}

// The entry a two-way choice starts on: the second when `second` holds.
constexpr double Choice(bool second)
{
  return second ? 1 : 0;
}

using enum KnobLaw;
using enum ValueText;

// The defaults, and the ends whose meaning the chain knows (the lowest Range
// mutes, the sidechain filters' ends are Off), are the chain's own settings.
constexpr GateSettings product;

// The first 22 rows must stand in the order of their IDs without a gap, because
// DefaultControlValues takes the row at index `id`, and the LV2 editor indexes the controls in the
// same way. The meters follow in ID order from 100 on. Stereo link and Mix are shown in percent
// but set as fractions, so their defaults are multiplied by 100: a mix of 1 becomes 100. Hold can
// start at 0 under its square law, where a logarithmic row needs a minimum above 0, such as
// Attack's 0.01.
constexpr GateParameter parameters[] = {
  Control{gate_threshold, "Threshold", "dB", GateSettings::lowest_threshold_db, GateSettings::highest_threshold_db,
          product.threshold_db, linear, decibels},
  Control{gate_hysteresis, "Hysteresis", "dB", 0, 40, product.hysteresis_db, linear, decibels},
  Control{gate_ratio, "Ratio", ":1", 1, 100, product.ratio, logarithmic, ratio},
  Control{gate_knee, "Knee", "dB", 0, 24, product.knee_db, linear, decibels},
  Control{.id = gate_range,
          .name = "Range",
          .unit = "dB",
          .minimum = GateSettings::range_floor_db,
          .maximum = 0,
          .default_value = product.range_db,
          .law = linear,
          .text = decibels,
          .at_minimum = "-inf"},
  Control{gate_attack, "Attack", "ms", 0.01, 1000, product.attack_ms, logarithmic, milliseconds},
  Control{gate_hold, "Hold", "ms", 0, 2000, product.hold_ms, square, milliseconds},
  Control{gate_release, "Release", "ms", 1, 5000, product.release_ms, logarithmic, milliseconds},
  Control{.id = gate_lookahead,
          .name = "Lookahead",
          .unit = "ms",
          .minimum = 0,
          .maximum = GateSettings::max_lookahead_ms,
          .default_value = product.lookahead_ms,
          .law = linear,
          .text = milliseconds,
          .automatable = false},
  List(gate_detector, "Detector", detectors, Choice(product.detector == GateSettings::Detector::rms)),
  Control{gate_reactivity, "Reactivity", "ms", 0.1, 100, product.reactivity_ms, logarithmic, milliseconds},
  List(gate_sidechain, "Sidechain", sources, Choice(product.external_sidechain)),
  Control{.id = gate_sidechain_highpass,
          .name = "SC high-pass",
          .unit = "Hz",
          .minimum = GateSettings::highpass_off_hz,
          .maximum = 8000,
          .default_value = product.sidechain_highpass_hz,
          .law = logarithmic,
          .text = hertz,
          .at_minimum = "Off"},
  Control{.id = gate_sidechain_lowpass,
          .name = "SC low-pass",
          .unit = "Hz",
          .minimum = 20,
          .maximum = GateSettings::lowpass_off_hz,
          .default_value = product.sidechain_lowpass_hz,
          .law = logarithmic,
          .text = hertz,
          .at_maximum = "Off"},
  List(gate_sidechain_listen, "SC listen", off_on, Choice(product.sidechain_listen)),
  Control{gate_stereo_link, "Stereo link", "%", 0, 100, product.stereo_link * 100, linear, percent},
  Control{gate_mix, "Mix", "%", 0, 100, product.mix * 100, linear, percent},
  Control{gate_output, "Output", "dB", -24, 24, product.output_db, linear, decibels},
  Control{.id = gate_learn,
          .name = "Learn",
          .unit = "",
          .minimum = 0,
          .maximum = 1,
          .default_value = 0,
          .law = list,
          .text = entry,
          .entries = off_on,
          .automatable = false,
          .momentary = true},
  List(gate_bypass, "Bypass", off_on, Choice(product.bypass), true, true),
  List(gate_mode, "Mode", modes, Choice(product.mode == GateSettings::Mode::duck)),
  List(gate_sidechain_slope, "SC slope", slopes, Choice(product.sidechain_slope_24)),
  Meter(gate_gain_reduction_meter, "Gain reduction", "dB", -100, 0, 0),
  Meter(gate_input_meter, "Input level", "dB", -100, 12, -100),
  Meter(gate_output_meter, "Output level", "dB", -100, 12, -100),
  ListMeter(gate_state_meter, "Gate", gate_states),
  ListMeter(gate_sidechain_meter, "Sidechain signal", presence),
  ListMeter(gate_learn_meter, "Learn result", learn_results),
};

constexpr ParameterTable table(parameters, gate_control_count, gate_gain_reduction_meter);
// Stops the build when a meter row is added or removed without changing gate_meter_count.
static_assert(table.MeterCount() == gate_meter_count);
} // namespace

// The table is a constant with static storage, so the reference stays valid for the whole run of
// the program.
const ParameterTable& GateParameterTable()
{
  return table;
}

std::span<const GateParameter> GateParameters()
{
  return table.Rows();
}

const GateParameter* FindGateParameter(std::uint32_t id)
{
  return table.Find(id);
}

// An index counts from the first meter, as in GateMeterId: 102, the output meter, gives 2.
std::optional<std::size_t> GateMeterIndex(std::uint32_t id)
{
  return table.MeterIndex(id);
}

GateControlValues DefaultControlValues()
{
  GateControlValues values{};
  // Stops at the controls, since the meter rows behind them have IDs from 100 on and no place in
  // the array.
  for (int id = 0; id < gate_control_count; ++id)
  {
    values[static_cast<std::size_t>(id)] = parameters[id].default_value;
  }
  return values;
}

// `values` must hold at least the 22 controls, as the span is indexed by ID without a check. Learn
// is not carried over: GateSettings has no field for it, so a caller that needs it must read
// values[gate_learn] itself.
GateSettings SettingsFrom(std::span<const double> values)
{
  const auto value = [&values](GateParameterId id) { return values[id]; };
  // A list's value arrives as a double, so it is split halfway: 1 picks the second entry, while
  // 0.5 and below pick the first.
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
  // Percent to fraction: 75 becomes 0.75. ValuesFrom multiplies by 100 again.
  settings.stereo_link = value(gate_stereo_link) / 100;
  settings.mix = value(gate_mix) / 100;
  settings.output_db = value(gate_output);
  settings.mode = choice(gate_mode) ? GateSettings::Mode::duck : GateSettings::Mode::gate;
  settings.sidechain_slope_24 = choice(gate_sidechain_slope);
  settings.bypass = choice(gate_bypass);
  return settings;
}

GateControlValues ValuesFrom(const GateSettings& settings)
{
  // Each control is overwritten below; one added to the table but not set here would keep its
  // default whatever the settings say.
  GateControlValues values = DefaultControlValues();
  const auto set = [&values](GateParameterId id, double value) { values[id] = value; };
  // Stores exactly 0 or 1, which the halfway split in SettingsFrom reads back as the same choice.
  const auto choose = [&values](GateParameterId id, bool second) { values[id] = Choice(second); };
  set(gate_threshold, settings.threshold_db);
  set(gate_hysteresis, settings.hysteresis_db);
  set(gate_ratio, settings.ratio);
  set(gate_knee, settings.knee_db);
  set(gate_range, settings.range_db);
  set(gate_attack, settings.attack_ms);
  set(gate_hold, settings.hold_ms);
  set(gate_release, settings.release_ms);
  set(gate_lookahead, settings.lookahead_ms);
  choose(gate_detector, settings.detector == GateSettings::Detector::rms);
  set(gate_reactivity, settings.reactivity_ms);
  choose(gate_sidechain, settings.external_sidechain);
  set(gate_sidechain_highpass, settings.sidechain_highpass_hz);
  set(gate_sidechain_lowpass, settings.sidechain_lowpass_hz);
  choose(gate_sidechain_listen, settings.sidechain_listen);
  set(gate_stereo_link, settings.stereo_link * 100);
  set(gate_mix, settings.mix * 100);
  set(gate_output, settings.output_db);
  set(gate_learn, 0);
  choose(gate_bypass, settings.bypass);
  choose(gate_mode, settings.mode == GateSettings::Mode::duck);
  choose(gate_sidechain_slope, settings.sidechain_slope_24);
  return values;
}
} // namespace Varo
