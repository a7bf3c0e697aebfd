/*
 * Checks how the built module's controller converts parameters: normalized to plain and back,
 * plain to text, and text to normalized. Tables of expected values cover ranges and texts, while a
 * sweep over the parameters the controller lists covers reading texts back. Each test works on the
 * fixture's own instance, and no audio is processed.
 */
#include "products/gate/blackbox/gate_fixture.h"

#include "plugin/abi/abi_text.h"

#include <cmath>

namespace Varo::Testing
{
namespace
{
using GateParameterList = GateTest;

// The midpoint tells the knob laws apart. Halfway is 500 on the square law from 0 to 2000 (0.5 *
// 0.5 * 2000), and sqrt(0.01 * 1000), about 3.16, on the logarithmic one from 0.01 to 1000. A
// two-value list already gives 1 at 0.5.
TEST_F(GateParameterList, RangesAndKnobLawsMapTheTravel)
{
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
    // Only the top end is converted back: a list's midpoint has no position of its own, as the
    // detector gives 1 at both 0.5 and 1.
    EXPECT_NEAR(controller().plainParamToNormalized(row.id, row.at_one), 1, 1e-12);
  }
}

TEST_F(GateParameterList, TextsShowValuesWithUnitsAtTheirPrecision)
{
  const struct
  {
    Vst::ParamID id;
    double plain;
    const char* text;
  } cases[] = {
    {0, -40, "-40.0 dB"},   {2, 4, "4.0:1"},      {4, -100, "-inf"},     {4, -12.34, "-12.3 dB"}, {5, 0.5, "0.500 ms"},
    {5, 0.01, "0.0100 ms"}, {6, 2000, "2000 ms"}, {7, 150, "150 ms"},    {8, 5, "5.00 ms"},       {9, 1, "RMS"},
    {11, 1, "External"},    {12, 10, "Off"},      {12, 100, "100 Hz"},   {13, 20000, "Off"},      {13, 2500, "2500 Hz"},
    {14, 1, "On"},          {15, 100, "100 %"},   {17, -24, "-24.0 dB"}, {18, 0, "Off"},          {19, 1, "On"},
    {20, 1, "Duck"},        {21, 1, "24 dB/oct"}, {103, 1, "Hold"},      {104, 1, "Present"},     {105, 1, "Set"},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ParameterText(row.id, Normalized(row.id, row.plain)), row.text);
  }
  // 22 lies just past the last control and below the meters, which start at 100.
  EXPECT_EQ(ParameterText(22, 0), "(refused)");
  EXPECT_EQ(ParameterText(0xFFFFFFFF, 0), "(refused)");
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
      const std::string text = ParameterText(info.id, step / 50.0);
      SCOPED_TRACE(text);
      std::vector<std::string> spellings = {text};
      // Texts without a unit, such as Off or -inf, keep their single spelling.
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
        // The texts are compared, not the positions: a text is rounded, so the position read back
        // may differ slightly from step / 50.0.
        EXPECT_EQ(ParameterText(info.id, normalized), text);
      }
    }
  }
}
} // namespace
} // namespace Varo::Testing
