/*
 * Holds the controller's parameter list to one table, then exercises each conversion a host can
 * ask for: normalized to plain, plain to normalized, value to text, text to value. Values cross
 * the interface normalized to 0..1, and the tables here give plain values in the parameter's own
 * unit. The tests lean on the controller's defaults, so a changed default or range has to be
 * changed in these tables too. No audio is processed.
 */
#include "gate_fixture.h"

#include "host/vst3/text.h"

#include <cmath>

namespace Varo::Testing
{
namespace
{
using GateParameterList = GateTest;

constexpr Vst::int32 automate = Vst::kCanAutomate;
constexpr Vst::int32 list = Vst::kIsList;
constexpr Vst::int32 meter = Vst::kIsReadOnly;

// The table as hosts find it, with each default's plain value.
const struct
{
  // Rows stand in the order the controller lists its parameters; IDs jump from 21 to 100 where the
  // meters begin.
  Vst::ParamID id;
  const char* title;
  const char* units;
  // 0 means continuous, otherwise the number of values less one: 1 for a switch, 2 for a list of
  // three.
  Vst::int32 steps;
  double default_plain;
  // Compared whole, so a flag too many fails as well. Lookahead has none, and Learn is a list that
  // hosts may not automate.
  Vst::int32 flags;
} parameter_table[] = {
  {0, "Threshold", "dB", 0, -40, automate},
  {1, "Hysteresis", "dB", 0, 3, automate},
  {2, "Ratio", ":1", 0, 100, automate},
  {3, "Knee", "dB", 0, 6, automate},
  {4, "Range", "dB", 0, -40, automate},
  {5, "Attack", "ms", 0, 0.5, automate},
  {6, "Hold", "ms", 0, 50, automate},
  {7, "Release", "ms", 0, 150, automate},
  {8, "Lookahead", "ms", 0, 0, 0},
  {9, "Detector", "", 1, 1, automate | list},
  {10, "Reactivity", "ms", 0, 10, automate},
  {11, "Sidechain", "", 1, 0, automate | list},
  {12, "SC high-pass", "Hz", 0, 10, automate},
  {13, "SC low-pass", "Hz", 0, 20000, automate},
  {14, "SC listen", "", 1, 0, automate | list},
  {15, "Stereo link", "%", 0, 100, automate},
  {16, "Mix", "%", 0, 100, automate},
  {17, "Output", "dB", 0, 0, automate},
  {18, "Learn", "", 1, 0, list},
  {19, "Bypass", "", 1, 0, automate | list | Vst::kIsBypass},
  {20, "Mode", "", 1, 0, automate | list},
  {21, "SC slope", "", 1, 0, automate | list},
  {100, "Gain reduction", "dB", 0, 0, meter},
  {101, "Input level", "dB", 0, -100, meter},
  {102, "Output level", "dB", 0, -100, meter},
  {103, "Gate", "", 2, 0, meter | list},
  {104, "Sidechain signal", "", 1, 0, meter | list},
  {105, "Learn result", "", 2, 0, meter | list},
};

TEST_F(GateParameterList, ListsEveryParameterWithItsIdUnitStepsDefaultAndFlags)
{
  // An assertion, because the loop indexes the table with the controller's count.
  ASSERT_EQ(controller().getParameterCount(), static_cast<Vst::int32>(std::size(parameter_table)));
  for (Vst::int32 index = 0; index < controller().getParameterCount(); ++index)
  {
    const auto& row = parameter_table[index];
    SCOPED_TRACE(row.title);
    Vst::ParameterInfo info{};
    ASSERT_EQ(controller().getParameterInfo(index, info), Vst::kResultOk);
    EXPECT_EQ(info.id, row.id);
    EXPECT_EQ(NarrowText(info.title), row.title);
    EXPECT_EQ(NarrowText(info.units), row.units);
    EXPECT_EQ(info.stepCount, row.steps);
    EXPECT_EQ(info.flags, row.flags);
    EXPECT_EQ(info.unitId, 0);
    // The default arrives normalized: Threshold runs linearly from -100 to 0 dB, so its -40 is 0.6
    // of the travel.
    EXPECT_NEAR(controller().normalizedParamToPlain(row.id, info.defaultNormalizedValue), row.default_plain, 1e-9);
    // The meters, from ID 100 up, are not held to their default as current value.
    if (row.id < 100)
    {
      EXPECT_EQ(controller().getParamNormalized(row.id), info.defaultNormalizedValue);
    }
  }
  Vst::ParameterInfo info{};
  // The valid indices are 0 to 27, so these two lie just outside either end.
  EXPECT_EQ(controller().getParameterInfo(-1, info), Vst::kResultFalse);
  EXPECT_EQ(controller().getParameterInfo(28, info), Vst::kResultFalse);
}

TEST_F(GateParameterList, RangesAndKnobLawsMapTheTravel)
{
  // The midpoint tells the laws apart. Linear: Threshold, -50 of -100 to 0. Logarithmic, the
  // geometric mean of the ends: Attack, sqrt(0.01 * 1000) = 3.16 ms. Square: Hold, 0.5 * 0.5 *
  // 2000 = 500 ms. Lists fall on a whole value.
  const struct
  {
    Vst::ParamID id;
    double at_zero;
    double at_half;
    double at_one;
  } cases[] = {
    {0, -100, -50, 0},
    {1, 0, 20, 40},
    {2, 1, 10, 100},
    {3, 0, 12, 24},
    {4, -100, -50, 0},
    {5, 0.01, std::sqrt(10.0), 1000},
    {6, 0, 500, 2000},
    {7, 1, std::sqrt(5000.0), 5000},
    {8, 0, 25, 50},
    {10, 0.1, std::sqrt(10.0), 100},
    {12, 10, std::sqrt(80000.0), 8000},
    {13, 20, std::sqrt(400000.0), 20000},
    {15, 0, 50, 100},
    {16, 0, 50, 100},
    {17, -24, 0, 24},
    {9, 0, 1, 1},
    {103, 0, 1, 2},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.id);
    EXPECT_NEAR(controller().normalizedParamToPlain(row.id, 0), row.at_zero, 1e-9);
    EXPECT_NEAR(controller().normalizedParamToPlain(row.id, 0.5), row.at_half, 1e-9);
    EXPECT_NEAR(controller().normalizedParamToPlain(row.id, 1), row.at_one, 1e-9);
    // Only the top is converted back: a list cannot return its midpoint, as Detector gives plain 1
    // for both 0.5 and 1.
    EXPECT_NEAR(controller().plainParamToNormalized(row.id, row.at_one), 1, 1e-12);
  }
}

TEST_F(GateParameterList, TextsShowValuesWithUnitsAtTheirPrecision)
{
  // Levels show one decimal, while times keep at least three significant digits. Some end stops
  // read as words: Range at -100 is -inf, and the filters at 10 and 20000 Hz are Off.
  const struct
  {
    Vst::ParamID id;
    double plain;
    const char* text;
  } cases[] = {
    {0, -40, "-40.0 dB"},   {2, 4, "4.0:1"},        {4, -100, "-inf"},       {4, -12.34, "-12.3 dB"},
    {5, 0.5, "0.500 ms"},   {5, 0.01, "0.0100 ms"}, {6, 2000, "2000 ms"},     {7, 150, "150 ms"},
    {8, 5, "5.00 ms"},      {9, 1, "RMS"},          {11, 1, "External"},     {12, 10, "Off"},
    {12, 100, "100 Hz"},    {13, 20000, "Off"},     {13, 2500, "2500 Hz"},   {14, 1, "On"},
    {15, 100, "100 %"},     {17, -24, "-24.0 dB"},  {18, 0, "Off"},          {19, 1, "On"},
    {20, 1, "Duck"},        {21, 1, "24 dB/oct"},   {103, 1, "Hold"},        {104, 1, "Present"},
    {105, 1, "Set"},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Text(row.id, Normalized(row.id, row.plain)), row.text);
  }
  // 22 falls in the gap between settings and meters; the other is the largest 32-bit ID.
  EXPECT_EQ(Text(22, 0), "(refused)");
  EXPECT_EQ(Text(0xFFFFFFFF, 0), "(refused)");
}

TEST_F(GateParameterList, EveryTextReadsBackWithAndWithoutItsUnit)
{
  for (Vst::int32 index = 0; index < controller().getParameterCount(); ++index)
  {
    Vst::ParameterInfo info{};
    controller().getParameterInfo(index, info);
    const std::string units = NarrowText(info.units);
    for (int step = 0; step <= 50; ++step)
    {
      const std::string text = Text(info.id, step / 50.0);
      SCOPED_TRACE(text);
      std::vector<std::string> spellings = {text};
      // Taking "dB" off "-40.0 dB" leaves a trailing space, which the parser has to accept. Texts
      // without a unit, such as "Off" or "-inf", are tried in one spelling only.
      if (!units.empty() && text.size() > units.size() && text.ends_with(units))
      {
        spellings.push_back(text.substr(0, text.size() - units.size()));
      }
      for (const std::string& spelling : spellings)
      {
        Vst::String128 wide{};
        WidenText(spelling, wide);
        double normalized = -1;
        ASSERT_EQ(controller().getParamValueByString(info.id, wide, normalized), Vst::kResultOk) << spelling;
        // Texts are compared, not normalized values, because the text is rounded: Attack at 0.02
        // is 0.01259 ms, shows as 0.0126 and reads back as a slightly different value with the
        // same text.
        EXPECT_EQ(Text(info.id, normalized), text);
      }
    }
  }
}

TEST_F(GateParameterList, TextsThatAreNoValueAreRefusedAndLeaveTheValueAlone)
{
  for (const auto& [id, text] : std::initializer_list<std::pair<Vst::ParamID, const char*>>{
           {0, "loud"}, {0, ""}, {0, "inf"}, {9, "Average"}, {19, "maybe"}, {22, "1"}, {4, "nan dB"}})
  {
    SCOPED_TRACE(text);
    Vst::String128 wide{};
    WidenText(text, wide);
    // Lies outside 0..1, so a write to the result on refusal would show.
    double normalized = -7;
    EXPECT_EQ(controller().getParamValueByString(id, wide, normalized), Vst::kResultFalse);
    EXPECT_EQ(normalized, -7);
  }
  double normalized = 0;
  EXPECT_EQ(controller().getParamValueByString(0, nullptr, normalized), Vst::kInvalidArgument);
}

TEST_F(GateParameterList, SetValuesReadBackClampedAndNanIsRefused)
{
  EXPECT_EQ(controller().setParamNormalized(0, 0.25), Vst::kResultOk);
  EXPECT_EQ(controller().getParamNormalized(0), 0.25);
  EXPECT_EQ(controller().setParamNormalized(1, 3), Vst::kResultOk);
  EXPECT_EQ(controller().getParamNormalized(1), 1);
  EXPECT_EQ(controller().setParamNormalized(2, std::nan("")), Vst::kResultFalse);
  // Still the default: Ratio starts at 100, the top of its range.
  EXPECT_EQ(controller().getParamNormalized(2), 1);
  EXPECT_EQ(controller().setParamNormalized(50, 0.5), Vst::kResultFalse);
}
} // namespace
} // namespace Varo::Testing
