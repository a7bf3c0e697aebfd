/*
 * Pins the gate's parameter table to the values a host must find and checks the conversions built
 * on it. FindGateParameter turns an id into an entry, which then maps a value between three forms:
 * normalised 0 to 1, plain units and text. The tests take each conversion alone, then in round
 * trips and with input out of range. The last one checks how a whole set of plain values becomes a
 * GateSettings.
 */
#include "products/gate/parameters/gate_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Varo
{
namespace
{
// The table as hosts must find it, written out apart from the code.
struct Expected
{
  std::uint32_t id;
  const char* name;
  const char* unit;
  double minimum;
  double maximum;
  double default_value;
  // The highest entry number of a list, one less than its count of entries: a two-way switch has
  // 1, the three gate states have 2. Zero marks a continuous value.
  int steps;
  bool automatable;
  bool read_only;
};

// Ids 0 to 21 are the controls, 100 to 105 the read-only values. Ranges and defaults are in plain
// units, so a list's default is an entry number.
const Expected expected_table[] = {
  {0, "Threshold", "dB", -100, 0, -40, 0, true, false},
  {1, "Hysteresis", "dB", 0, 40, 3, 0, true, false},
  {2, "Ratio", ":1", 1, 100, 100, 0, true, false},
  {3, "Knee", "dB", 0, 24, 6, 0, true, false},
  {4, "Range", "dB", -100, 0, -40, 0, true, false},
  {5, "Attack", "ms", 0.01, 1000, 0.5, 0, true, false},
  {6, "Hold", "ms", 0, 2000, 50, 0, true, false},
  {7, "Release", "ms", 1, 5000, 150, 0, true, false},
  {8, "Lookahead", "ms", 0, 50, 0, 0, false, false},
  {9, "Detector", "", 0, 1, 1, 1, true, false},
  {10, "Reactivity", "ms", 0.1, 100, 10, 0, true, false},
  {11, "Sidechain", "", 0, 1, 0, 1, true, false},
  {12, "SC high-pass", "Hz", 10, 8000, 10, 0, true, false},
  {13, "SC low-pass", "Hz", 20, 20000, 20000, 0, true, false},
  {14, "SC listen", "", 0, 1, 0, 1, true, false},
  {15, "Stereo link", "%", 0, 100, 100, 0, true, false},
  {16, "Mix", "%", 0, 100, 100, 0, true, false},
  {17, "Output", "dB", -24, 24, 0, 0, true, false},
  {18, "Learn", "", 0, 1, 0, 1, false, false},
  {19, "Bypass", "", 0, 1, 0, 1, true, false},
  {20, "Mode", "", 0, 1, 0, 1, true, false},
  {21, "SC slope", "", 0, 1, 0, 1, true, false},
  {100, "Gain reduction", "dB", -100, 0, 0, 0, false, true},
  {101, "Input level", "dB", -100, 12, -100, 0, false, true},
  {102, "Output level", "dB", -100, 12, -100, 0, false, true},
  {103, "Gate", "", 0, 2, 0, 2, false, true},
  {104, "Sidechain signal", "", 0, 1, 0, 1, false, true},
  {105, "Learn result", "", 0, 2, 0, 2, false, true},
};

TEST(GateParameters, TableHoldsEveryParameterWithItsStableIdRangeAndDefault)
{
  // Equal sizes, plus a successful lookup for each distinct id below, mean the table has no entry
  // that is missing here.
  ASSERT_EQ(GateParameters().size(), std::size(expected_table));
  for (const Expected& row : expected_table)
  {
    SCOPED_TRACE(row.name);
    const GateParameter* parameter = FindGateParameter(row.id);
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->name, row.name);
    EXPECT_EQ(parameter->unit, row.unit);
    EXPECT_EQ(parameter->minimum, row.minimum);
    EXPECT_EQ(parameter->maximum, row.maximum);
    EXPECT_EQ(parameter->default_value, row.default_value);
    EXPECT_EQ(parameter->step_count(), row.steps);
    EXPECT_EQ(parameter->is_list(), row.steps > 0);
    EXPECT_EQ(parameter->automatable, row.automatable);
    EXPECT_EQ(parameter->read_only, row.read_only);
    EXPECT_EQ(parameter->bypass, row.id == 19);
  }
  // The two edges of the gap: one past the last control and one before the first read-only value.
  EXPECT_EQ(FindGateParameter(22), nullptr);
  EXPECT_EQ(FindGateParameter(99), nullptr);
}

// The laws agree at both ends, so the value at half travel tells them apart. For Hold the square
// law gives 0.5 * 0.5 * 2000 = 500, where a linear one would give 1000.
TEST(GateParameters, KnobLawsPlaceTheMiddleOfTheTravel)
{
  const struct
  {
    std::uint32_t id;
    double middle;
  } cases[] = {
    {0, -50},                     // linear
    {2, 10},                      // logarithmic: the geometric middle of 1 and 100
    {5, std::sqrt(0.01 * 1000)},  // logarithmic
    {6, 500},                     // square law: a quarter of 2000
    {12, std::sqrt(10.0 * 8000)}, // logarithmic
    {17, 0},                      // linear around zero
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.id);
    const GateParameter& parameter = *FindGateParameter(row.id);
    // The tolerance grows with the expected value but never falls below 1e-9. Without that floor
    // the Output row, whose middle is 0, would demand an exact match.
    EXPECT_NEAR(parameter.plain(0.5), row.middle, 1e-9 * std::max(1.0, std::abs(row.middle)));
    EXPECT_EQ(parameter.plain(0), parameter.minimum);
    EXPECT_EQ(parameter.plain(1), parameter.maximum);
    EXPECT_NEAR(parameter.normalized(row.middle), 0.5, 1e-12);
  }
}

TEST(GateParameters, NormalisedValuesOutsideTheTravelAndNanStayInRange)
{
  for (const GateParameter& parameter : GateParameters())
  {
    SCOPED_TRACE(std::string(parameter.name));
    EXPECT_EQ(parameter.plain(-3), parameter.minimum);
    EXPECT_EQ(parameter.plain(7), parameter.maximum);
    // NaN fails every ordered comparison, so a simple clamp could let it through. It has to land
    // on the minimum here, while normalized sends it to the default's position instead.
    EXPECT_EQ(parameter.plain(std::nan("")), parameter.minimum);
    // Adding 10 keeps the input above the range where the maximum is 0: Threshold gives 0 * 10 +
    // 10 = 10.
    EXPECT_EQ(parameter.normalized(parameter.maximum * 10 + 10), 1.0);
    EXPECT_EQ(parameter.normalized(std::nan("")), parameter.normalized(parameter.default_value));
  }
}

TEST(GateParameters, PlainAndNormalisedRoundTripAcrossTheTravel)
{
  for (const GateParameter& parameter : GateParameters())
  {
    SCOPED_TRACE(std::string(parameter.name));
    for (int step = 0; step <= 100; ++step)
    {
      const double normalized = step / 100.0;
      const double plain = parameter.plain(normalized);
      // Many normalised values fall on one list entry, so only the plain value can survive the
      // round trip. For Gate, 0.4 gives entry 1, which normalises to 0.5.
      if (parameter.is_list())
      {
        // Entries come back exactly, and each normalised value names one.
        EXPECT_EQ(plain, std::round(plain));
        EXPECT_EQ(parameter.plain(parameter.normalized(plain)), plain);
      }
      else
      {
        EXPECT_NEAR(parameter.normalized(plain), normalized, 1e-12);
      }
    }
  }
}

// Three entries split the travel into thirds, with borders near 0.333 and 0.667. In the other
// direction entry 1 of 0 to 2 sits at 0.5, and a plain 1.4 first goes to its nearest entry, 1.
TEST(GateParameters, ListEntriesShareTheTravelEvenly)
{
  const GateParameter& state = *FindGateParameter(103);
  EXPECT_EQ(state.plain(0.0), 0);
  EXPECT_EQ(state.plain(0.33), 0);
  EXPECT_EQ(state.plain(0.34), 1);
  EXPECT_EQ(state.plain(0.5), 1);
  EXPECT_EQ(state.plain(0.67), 2);
  EXPECT_EQ(state.normalized(1), 0.5);
  EXPECT_EQ(state.normalized(1.4), 0.5);
}

struct TextCase
{
  std::uint32_t id;
  double plain;
  const char* text;
};

// Many rows sit where rounding changes the text. A Range of -99.96 rounds to -100.0 and so shows
// "-inf", just as 10.4 Hz and 19999.6 Hz round to the filters' off ends. -0.04 loses its minus
// sign along with its digits. Times show three significant digits, so 99.96 ms becomes "100 ms"
// and not "100.0 ms", but 4321 keeps all its whole digits.
const TextCase text_cases[] = {
  {0, -40, "-40.0 dB"},   {0, -0.04, "0.0 dB"},  {0, -100, "-100.0 dB"}, {1, 3, "3.0 dB"},
  {2, 4, "4.0:1"},        {2, 100, "100.0:1"},   {2, 1.26, "1.3:1"},     {3, 6, "6.0 dB"},
  {4, -40, "-40.0 dB"},   {4, -100, "-inf"},     {4, -99.96, "-inf"},    {5, 0.5, "0.500 ms"},
  {5, 0.01, "0.0100 ms"}, {5, 1000, "1000 ms"},  {5, 12.34, "12.3 ms"},  {5, 99.96, "100 ms"},
  {6, 0, "0 ms"},         {6, 50, "50.0 ms"},    {7, 150, "150 ms"},     {7, 4321, "4321 ms"},
  {8, 5, "5.00 ms"},      {9, 0, "Peak"},        {9, 1, "RMS"},          {10, 10, "10.0 ms"},
  {11, 0, "Internal"},    {11, 1, "External"},   {12, 10, "Off"},        {12, 10.4, "Off"},
  {12, 100, "100 Hz"},    {12, 8000, "8000 Hz"}, {13, 20000, "Off"},     {13, 19999.6, "Off"},
  {13, 5000, "5000 Hz"},  {14, 1, "On"},         {15, 100, "100 %"},     {16, 37.4, "37 %"},
  {17, 0, "0.0 dB"},      {17, 24, "24.0 dB"},   {17, -6.25, "-6.3 dB"}, {18, 0, "Off"},
  {19, 1, "On"},          {20, 1, "Duck"},       {21, 0, "12 dB/oct"},   {21, 1, "24 dB/oct"},
  {100, -12, "-12.0 dB"}, {103, 2, "Open"},      {104, 0, "Absent"},     {105, 2, "No quiet passage"},
};

TEST(GateParameters, TextsShowTheValueWithItsUnitAndPrecision)
{
  for (const TextCase& row : text_cases)
  {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FindGateParameter(row.id)->format(row.plain), row.text);
  }
}

// Letter case, spaces around the number and a decimal comma make no difference. A number beyond
// the range is clamped, not refused: for Threshold -300 gives -100 and 20 gives 0. Off and -inf
// stand for the end of the range that shows them.
TEST(GateParameters, ParsesTakeWhatTheTextsShowWithOrWithoutTheUnit)
{
  const struct
  {
    std::uint32_t id;
    const char* text;
    double plain;
  } cases[] = {
    {0, "-40.0 dB", -40},
    {0, "-40", -40},
    {0, " -12.5dB ", -12.5},
    {0, "-12,5 db", -12.5},
    {0, "+0", 0},
    {0, "-300", -100},
    {0, "20 dB", 0},
    {2, "4.0:1", 4},
    {2, "4", 4},
    {2, "4.0 :1", 4},
    {4, "-inf", -100},
    {4, "-INF dB", -100},
    {5, "0.500 ms", 0.5},
    {5, "12 MS", 12},
    {6, "0 ms", 0},
    {12, "Off", 10},
    {12, "off", 10},
    {12, "100 Hz", 100},
    {12, "100hz", 100},
    {13, "Off", 20000},
    {15, "50 %", 50},
    {15, "50%", 50},
    {16, "0", 0},
    {9, "Peak", 0},
    {9, "rms", 1},
    {19, "On", 1},
    {19, "off", 0},
    {21, "24 dB/oct", 1},
    {105, "No quiet passage", 2},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.text);
    const std::optional<double> plain = FindGateParameter(row.id)->parse(row.text);
    ASSERT_TRUE(plain.has_value());
    EXPECT_DOUBLE_EQ(*plain, row.plain);
  }
}

// Refused are another parameter's unit, a number too large for a double, a second number, part of
// an entry's name, and an entry's number in place of its name. Range takes -inf but not inf, and
// id 13, whose end shows "Off", takes no -inf.
TEST(GateParameters, ParsesRefuseWhatIsNoValue)
{
  const struct
  {
    std::uint32_t id;
    const char* text;
  } cases[] = {
    {0, ""},    {0, "dB"},  {0, "abc"},  {0, "inf"}, {0, "nan"}, {0, "-40 Hz"}, {0, "1e999"}, {0, "4 4"},
    {4, "inf"}, {2, "4:2"}, {9, "Loud"}, {19, "1"},  {12, "Of"}, {13, "-inf"},  {5, "ms"},    {15, "half"},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.text);
    EXPECT_FALSE(FindGateParameter(row.id)->parse(row.text).has_value());
  }
}

TEST(GateParameters, EveryTextReadsBackAsTheSameText)
{
  for (const GateParameter& parameter : GateParameters())
  {
    SCOPED_TRACE(std::string(parameter.name));
    for (int step = 0; step <= 200; ++step)
    {
      // Texts are compared, not values, because formatting rounds: a Mix of 37.4 shows as "37 %",
      // reads back as 37 and shows as "37 %" again.
      const std::string text = parameter.format(parameter.plain(step / 200.0));
      const std::optional<double> read = parameter.parse(text);
      ASSERT_TRUE(read.has_value()) << text;
      EXPECT_EQ(parameter.format(*read), text);
    }
  }
}

TEST(GateParameters, SettingsFollowThePlainValues)
{
  GateControlValues values = DefaultControlValues();
  const GateSettings defaults = SettingsFrom(values);
  const GateSettings product;
  EXPECT_EQ(defaults.threshold_db, product.threshold_db);
  EXPECT_EQ(defaults.ratio, product.ratio);
  EXPECT_EQ(defaults.range_db, product.range_db);
  EXPECT_EQ(defaults.attack_ms, product.attack_ms);
  EXPECT_EQ(defaults.hold_ms, product.hold_ms);
  EXPECT_EQ(defaults.release_ms, product.release_ms);
  EXPECT_EQ(defaults.detector, product.detector);
  EXPECT_EQ(defaults.sidechain_highpass_hz, GateSettings::highpass_off_hz);
  EXPECT_EQ(defaults.sidechain_lowpass_hz, GateSettings::lowpass_off_hz);
  EXPECT_EQ(defaults.stereo_link, 1.0);
  EXPECT_EQ(defaults.mix, 1.0);
  EXPECT_FALSE(defaults.bypass);

  // Each value differs from its default, so a setting that is not carried over would show. Learn
  // is left out, as no check below covers it.
  values[gate_threshold] = -55;
  values[gate_hysteresis] = 7;
  values[gate_ratio] = 4;
  values[gate_knee] = 12;
  values[gate_range] = -100;
  values[gate_attack] = 2;
  values[gate_hold] = 300;
  values[gate_release] = 900;
  values[gate_lookahead] = 5;
  values[gate_detector] = 0;
  values[gate_reactivity] = 3;
  values[gate_sidechain] = 1;
  values[gate_sidechain_highpass] = 100;
  values[gate_sidechain_lowpass] = 4000;
  values[gate_sidechain_listen] = 1;
  values[gate_stereo_link] = 25;
  values[gate_mix] = 60;
  values[gate_output] = -3;
  values[gate_bypass] = 1;
  values[gate_mode] = 1;
  values[gate_sidechain_slope] = 1;
  const GateSettings settings = SettingsFrom(values);
  EXPECT_EQ(settings.threshold_db, -55);
  EXPECT_EQ(settings.hysteresis_db, 7);
  EXPECT_EQ(settings.ratio, 4);
  EXPECT_EQ(settings.knee_db, 12);
  EXPECT_EQ(settings.range_db, GateSettings::range_floor_db);
  EXPECT_EQ(settings.attack_ms, 2);
  EXPECT_EQ(settings.hold_ms, 300);
  EXPECT_EQ(settings.release_ms, 900);
  EXPECT_EQ(settings.lookahead_ms, 5);
  EXPECT_EQ(settings.detector, GateSettings::Detector::peak);
  EXPECT_EQ(settings.reactivity_ms, 3);
  EXPECT_TRUE(settings.external_sidechain);
  EXPECT_EQ(settings.sidechain_highpass_hz, 100);
  EXPECT_EQ(settings.sidechain_lowpass_hz, 4000);
  EXPECT_TRUE(settings.sidechain_listen);
  // Percent becomes a fraction of one: 25 gives 0.25 here, and 60 gives 0.6 for the mix.
  EXPECT_EQ(settings.stereo_link, 0.25);
  EXPECT_EQ(settings.mix, 0.6);
  EXPECT_EQ(settings.output_db, -3);
  EXPECT_TRUE(settings.bypass);
  EXPECT_EQ(settings.mode, GateSettings::Mode::duck);
  EXPECT_TRUE(settings.sidechain_slope_24);
}
} // namespace
} // namespace Varo
