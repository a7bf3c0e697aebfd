/*
 * Checks how parameters turn normalised values into plain ones and back, and how they are shown as
 * text. A table gives the expected range, default and midpoint of each of the plug-in's five
 * parameters; the later tests define single parameters to check precision and a reversed range.
 */
#include "products/expander/chain/varo_expander.h"
#include "support/file_resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Varo
{
namespace
{
const Testing::NoResources resources;

std::string text_of(const Parameter& parameter, double plain)
{
  char text[Parameter::text_size];
  parameter.FormatValue(plain, text);
  return text;
}

// The normalised default is the inverse of the square law: for a default of 10 in 1 to 100 it is
// sqrt(9 / 99) = 0.301511. At one half the plain value is a quarter of the way up, 1 + 99 x 0.25 =
// 25.75.
struct Row
{
  const char* name;
  const char* label;
  double minimum, maximum, default_value, normalized_default;
  const char* default_text;
  double plain_at_half;
  const char* text_at_half;
};

const Row rows[] = {
  {"Attack", "ms", 1.0, 100.0, 10.0, 0.301511, "10.0", 25.75, "25.8"},
  {"Release", "ms", 1.0, 100.0, 10.0, 0.301511, "10.0", 25.75, "25.8"},
  {"Threshold", "dB", -60.0, 0.0, 0.0, 1.0, "0.0", -45.0, "-45.0"},
  {"Slope", "-", 1.0, 100.0, 2.0, 0.100504, "2", 25.75, "25"},
  {"Softness", "-", -4.0, 0.0, -2.0, 0.707107, "-2.0", -3.0, "-3.0"},
};

TEST(ParameterSet, FiveSquareLawParametersWithTheirRangesAndTexts)
{
  VaroExpander plugin{resources};
  ASSERT_EQ(plugin.ParameterCount(), 5);
  for (int index = 0; index < 5; ++index)
  {
    const Row& row = rows[index];
    SCOPED_TRACE(row.name);
    Parameter& parameter = *plugin.GetParam(index);
    EXPECT_EQ(parameter.Name(), row.name);
    EXPECT_EQ(parameter.Label(), row.label);
    EXPECT_EQ(parameter.Group(), "");
    EXPECT_TRUE(parameter.Automatable());
    EXPECT_EQ(parameter.Shape(), 2.0);
    EXPECT_EQ(parameter.Value(), row.default_value);
    // Called without an argument it converts the stored value, here still the default. The
    // tolerance fits the six decimals of the table.
    EXPECT_NEAR(parameter.NormalizedFromPlain(), row.normalized_default, 5e-7);
    EXPECT_EQ(text_of(parameter, row.default_value), row.default_text);

    EXPECT_EQ(parameter.PlainFromNormalized(0.0), row.minimum);
    EXPECT_EQ(parameter.PlainFromNormalized(1.0), row.maximum);
    EXPECT_EQ(parameter.PlainFromNormalized(0.5), row.plain_at_half);
    // The conversion has also stored its result, so callers that only want to convert change the
    // parameter too.
    EXPECT_EQ(parameter.Value(), row.plain_at_half);
    EXPECT_EQ(text_of(parameter, row.plain_at_half), row.text_at_half);
    EXPECT_EQ(parameter.NormalizedFromPlain(row.plain_at_half), 0.5);

    // Above 1 and NaN give the maximum; out-of-range plain values clamp.
    EXPECT_EQ(parameter.PlainFromNormalized(1.5), row.maximum);
    EXPECT_EQ(parameter.PlainFromNormalized(std::nan("")), row.maximum);
    // Clamping matters here because the square root of a negative fraction would be NaN.
    EXPECT_EQ(parameter.NormalizedFromPlain(row.minimum - 10), 0.0);
    EXPECT_EQ(parameter.NormalizedFromPlain(row.maximum + 50), 1.0);
  }
}

TEST(ParameterSet, SlopeTextTruncatesAndValuesAreNotQuantised)
{
  VaroExpander plugin{resources};
  Parameter& slope = *plugin.GetParam(VaroExpander::slope);
  EXPECT_EQ(text_of(slope, 2.99), "2");
  // 1 + 99 x 0.15^2 = 3.2275 is kept in full, though the text shows only 3.
  EXPECT_DOUBLE_EQ(slope.PlainFromNormalized(0.15), 3.2275);
  EXPECT_EQ(text_of(slope, slope.Value()), "3");
}

TEST(ParameterSet, DisplayPrecisionComesFromTheStep)
{
  // A step of 0.1 shows one decimal, 0.25 two and 0.001 three; 1e-9 stops at six. A whole step
  // cuts the fraction off, so 1.5 reads as 1.
  struct Case
  {
    double step;
    const char* text;
  };
  for (const Case& test :
       {Case{0.1, "1.5"}, Case{1.0, "1"}, Case{0.25, "1.50"}, Case{0.001, "1.500"}, Case{1e-9, "1.500000"}})
  {
    SCOPED_TRACE(test.step);
    Parameter parameter;
    parameter.Define("p", 0.0, 0.0, 10.0, test.step, "", 1.0);
    EXPECT_EQ(text_of(parameter, 1.5), test.text);
  }
}

TEST(ParameterSet, MaximumIsNeverBelowTheMinimum)
{
  Parameter parameter;
  // The given maximum of 1 is below the minimum of 5 and is raised to it.
  parameter.Define("p", 5.0, 5.0, 1.0, 1.0, "", 1.0);
  EXPECT_EQ(parameter.Maximum(), 5.0);
}
} // namespace
} // namespace Varo
