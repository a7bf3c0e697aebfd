/*
 * Feeds short signals through a filter that squares each sample and keeps a running mean, y = (1 -
 * m) * x * x + m * previous y, with m set by set_memory. The outputs are compared exactly, with no
 * tolerance, so a change in rounding fails here as surely as a wrong formula.
 */
#include "dsp/filter_fixtures.h"
#include "dsp/power_filter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Varo::Testing
{
namespace
{
TEST(PowerFilter, WithoutMemoryOutputsTheSquare)
{
  PowerFilter<double> filter(1);
  EXPECT_EQ(run_filter(filter, {-0.5, 0.0, 3.0}), (Signal{0.25, 0.0, 9.0}));
}

TEST(PowerFilter, MemoryAveragesTheSquares)
{
  PowerFilter<double> filter(1);
  filter.set_memory(0.5);
  EXPECT_EQ(run_filter(filter, {1, 1, 1, 1}), (Signal{0.5, 0.75, 0.875, 0.9375}));
}

TEST(PowerFilter, ResultDoesNotDependOnBlockSizes)
{
  const Signal input = {0.3, -0.7, 0.1, 0.9, -0.2, 0.4, 0.0, -1.0};
  PowerFilter<double> whole(1);
  PowerFilter<double> split(1);
  whole.set_memory(0.9);
  split.set_memory(0.9);
  EXPECT_EQ(run_filter(whole, input, {8}), run_filter(split, input, {3, 5}));
}

// Multiplying (1 - m) by x first and by x again after can round differently from (1 - m) * (x *
// x). The loop fixes the grouping that the filter must keep to match bit for bit.
TEST(PowerFilter, FollowsTheWrittenOrderOfOperations)
{
  const double m = 0.977579;
  const Signal input = {0.123, -0.456, 0.789};
  PowerFilter<double> filter(1);
  filter.set_memory(m);
  Signal expected;
  double previous = 0;
  for (double x : input)
  {
    const double first = (1 - m) * x;
    const double weighted = first * x;
    const double kept = m * previous;
    previous = weighted + kept;
    expected.push_back(previous);
  }
  EXPECT_EQ(run_filter(filter, input), expected);
}

TEST(PowerFilter, ChannelsDoNotMix)
{
  PowerFilter<double> filter(2);
  const auto outputs = run_filter(filter, {Signal{1.0, 2.0}, Signal{0.0, 0.0}}, {2});
  EXPECT_EQ(outputs[0], (Signal{1.0, 4.0}));
  EXPECT_EQ(outputs[1], (Signal{0.0, 0.0}));
}

TEST(PowerFilter, MemoryOutsideZeroToOneIsRefusedAndKept)
{
  PowerFilter<double> filter(1);
  filter.set_memory(0.5);
  for (double bad : {1.0, -0.0001, 1.5, std::nan("")})
  {
    SCOPED_TRACE(bad);
    EXPECT_EQ(message_of<std::out_of_range>([&] { filter.set_memory(bad); }),
              "Memory factor must be a positive value less than 1 (so that it doesn't diverge)");
  }
  // An input of 1 gives 0.5 only if the memory is still 0.5 after the four refusals.
  EXPECT_EQ(run_filter(filter, {1.0}), Signal{0.5});

  // Zero is within the range: the past then has no weight, and 2 gives its plain square, 4.
  filter.set_memory(0.9999);
  filter.set_memory(0.0);
  EXPECT_EQ(run_filter(filter, {2.0}), Signal{4.0});
}
} // namespace
} // namespace Varo::Testing
