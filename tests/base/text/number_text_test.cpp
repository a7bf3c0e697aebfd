#include "base/text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace Varo
{
namespace
{
TEST(NumberText, OnlyTheFirstCommaBecomesAPoint)
{
  EXPECT_EQ(WithDecimalPoint("10,5"), "10.5");
  EXPECT_EQ(WithDecimalPoint("1,2,3"), "1.2,3");
  EXPECT_EQ(WithDecimalPoint("-40 dB"), "-40 dB");
  EXPECT_EQ(WithDecimalPoint(""), "");
}

TEST(NumberText, ReadsTheFiniteNumberAtTheStartAndHowFarItGoes)
{
  struct Case
  {
    const char* text;
    std::optional<double> value;
    std::size_t length = 0;
  };
  const Case cases[] = {
    {"50", 50.0, 2},
    {"-40.5 dB", -40.5, 5},
    {"+7", 7.0, 2},
    {"+-7", -7.0, 3},      // one plus sign, then what a number may start with
    {"++7", std::nullopt}, // no more than one
    {"1e3ms", 1000.0, 3},
    {".5", 0.5, 2},
    {"5.", 5.0, 2},
    {" 5", std::nullopt}, // spaces are the caller's to skip
    {"10,5", 10.0, 2},    // a comma only once made a point
    {"", std::nullopt},
    {"+", std::nullopt},
    {"delay 150", std::nullopt},
    {"inf", std::nullopt},
    {"-infinity", std::nullopt},
    {"nan", std::nullopt},
    {"1e400", std::nullopt}, // out of range
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    const std::optional<NumberRead> read = ReadNumber(c.text);
    ASSERT_EQ(read.has_value(), c.value.has_value());
    if (read)
    {
      EXPECT_EQ(read->value, *c.value);
      EXPECT_EQ(read->length, c.length);
    }
  }
}
} // namespace
} // namespace Varo
