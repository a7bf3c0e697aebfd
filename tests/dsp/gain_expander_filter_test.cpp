/*
 * Checks a gain expander that looks its gain up in a table of 65536 entries, indexed by the input
 * over the threshold times 1024. Expected values come from a direct evaluation of the same curve,
 * so index k here and entry k there must mean the same level. A setting of slope or softness
 * changes the table's contents, while the threshold changes only which entry an input reaches. The
 * later tests cover the exchange of prebuilt tables with the filter and the refusal of invalid
 * settings.
 */
#include "dsp/filter_fixtures.h"
#include "dsp/gain_expander_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo::Testing
{
namespace
{
// The curve evaluated directly, as the table entry for index k.
double curve(int k, double slope, double softness)
{
  // Entry 0 needs its own case: the logarithm of 0 is infinite, and at slope 1 the exponent would
  // be infinity times 0, a NaN.
  if (k == 0)
  {
    return 0.0;
  }
  // Decibels below the threshold, so positive below it: k = 512 gives 3.01, k = 1024 gives 0.
  const double level = -10.0 * std::log10(k / 1024.0);
  const double knee = std::sqrt(level * level + softness);
  // Well below the threshold the knee is close to the level, so the gain is about -level * (slope
  // - 1) dB; well above, the two cancel and the gain nears 1. At the threshold itself only the
  // root of the softness is left.
  return std::pow(10.0, (knee + level) / -40.0 * (slope - 1.0));
}

TEST(GainExpanderFilter, FreshCurveGatesBelowOneOver1024)
{
  GainExpanderFilter<double> filter(1);
  // 0.0009 * 1024 is 0.92, which falls in entry 0, while 1/1024 is the first input to reach entry
  // 1. At slope 1 the entries above 0 are exactly 1.
  EXPECT_EQ(run_filter(filter, {0.0, 0.0009, 0.5, 1.0 / 1024, 100.0}), (Signal{0.0, 0.0, 1.0, 1.0, 1.0}));
}

TEST(GainExpanderFilter, ExpandsBelowTheThreshold)
{
  GainExpanderFilter<double> filter(1);
  filter.set_threshold(0.01);
  filter.set_slope(2.0);
  filter.set_softness(0.01);
  // Over the threshold of 0.01 these inputs are 0.0001, 0.1, 0.5, 1 and 100: entries 0, 102, 512,
  // 1024 and, past the end of the table, 65535.
  const Signal output = run_filter(filter, {0.000001, 0.001, 0.005, 0.01, 1.0});
  EXPECT_EQ(output[0], 0.0);
  EXPECT_NEAR(output[1], 0.31560, 5e-6);
  EXPECT_NEAR(output[2], 0.70704, 5e-6);
  EXPECT_NEAR(output[3], 0.99426, 5e-6);
  EXPECT_NEAR(output[4], 0.99998, 5e-6);
  EXPECT_EQ(output[1], curve(102, 2.0, 0.01));
  EXPECT_EQ(output[4], curve(65535, 2.0, 0.01));
}

TEST(GainExpanderFilter, EveryEntryFollowsTheCurveAfterAnySequenceOfSettings)
{
  Signal input;
  for (int k = 0; k < 65536; ++k)
  {
    // The middle of each entry's interval, so that rounding can't move an input into a
    // neighbouring entry.
    input.push_back((k + 0.5) / 1024.0);
  }
  // Slope-only and softness-only changes in turn, out to the ends of both ranges.
  struct Change
  {
    bool slope;
    double value;
  };
  // One filter goes through the whole sequence, so each table follows from the one before and the
  // setting left alone must persist.
  GainExpanderFilter<double> filter(1);
  double slope = 1.0, softness = 0.0001;
  for (const Change& change : {Change{true, 3.0}, Change{false, 0.5}, Change{true, 100.0}, Change{false, 0.0001},
                               Change{true, 2.0}, Change{false, 1.0}, Change{true, 1.5}, Change{true, 1.0}})
  {
    (change.slope ? slope : softness) = change.value;
    change.slope ? filter.set_slope(change.value) : filter.set_softness(change.value);
    SCOPED_TRACE(testing::Message() << "slope " << slope << ", softness " << softness);
    const Signal output = run_filter(filter, input);
    for (int k = 0; k < 65536; ++k)
    {
      const double expected = curve(k, slope, softness);
      // The tolerance is relative because at slope 100 entry 1 is near 1e-149, where an absolute
      // one would accept 0. For entry 0 it is 0, so that gain must be exact.
      ASSERT_NEAR(output[k], expected, 1e-12 * expected) << "entry " << k;
    }
  }
}

TEST(GainExpanderFilter, HardKneeAttenuatesThreeDecibelsBelowByThreeMore)
{
  GainExpanderFilter<double> filter(1);
  filter.set_slope(2.0);
  EXPECT_NEAR(run_filter(filter, {0.5})[0], 0.70711, 5e-6);
}

TEST(GainExpanderFilter, OutOfTableInputsTakeTheLastEntry)
{
  GainExpanderFilter<double> filter(1);
  filter.set_slope(2.0);
  const double last = curve(65535, 2.0, 0.0001);
  // 64.0 is the first input past the table, at index 65536. -0.0005 gives -0.51, which truncates
  // to entry 0, whereas -1.0 gives -1024 and takes the last entry.
  const Signal output = run_filter(filter, {std::nan(""), 1e12, 64.0, std::numeric_limits<double>::infinity(),
                                            -std::numeric_limits<double>::infinity(), -0.0005, -1.0});
  EXPECT_EQ(output, (Signal{last, last, last, last, last, 0.0, last}));
}

TEST(GainExpanderFilter, ThresholdOnlyMovesTheIndex)
{
  GainExpanderFilter<double> filter(1);
  filter.set_slope(2.0);
  const double at_half = run_filter(filter, {0.5})[0];
  filter.set_threshold(2.0);
  // 1.0 over a threshold of 2.0 is 0.5 again, the same entry, hence exact equality.
  EXPECT_EQ(run_filter(filter, {1.0})[0], at_half);
}

TEST(GainExpanderFilter, TableDoesNotDependOnTheOrderOfSettings)
{
  GainExpanderFilter<double> first(1);
  GainExpanderFilter<double> second(1);
  first.set_slope(4.0);
  first.set_softness(2.0);
  second.set_softness(2.0);
  second.set_slope(4.0);
  const Signal input = {0.01, 0.3, 0.9, 2.0};
  // Compared exactly: the intermediate table, (4, 0.0001) in one filter and (1, 2) in the other,
  // must leave no trace in the rounding.
  EXPECT_EQ(run_filter(first, input), run_filter(second, input));
}

// A table built beforehand is taken only when it is the one the setters
// would compute; whichever way, the filter's output is the same.
TEST(GainExpanderFilter, SpareTableIsTakenOnlyWhenItMatches)
{
  struct Case
  {
    const char* name;
    double spare_slope;
    double spare_softness;
    bool taken;
  };
  for (const Case& test :
       {Case{"built for the new setting", 5.0, 0.01, true}, Case{"built for another softness", 5.0, 0.5, false},
        Case{"built for another slope", 6.0, 0.01, false}})
  {
    SCOPED_TRACE(test.name);
    GainExpanderFilter<double> computed(1);
    GainExpanderFilter<double> swapped(1);
    for (GainExpanderFilter<double>* filter : {&computed, &swapped})
    {
      filter->set_softness(0.01);
      filter->set_slope(2.0);
    }
    GainTable<double> spare;
    spare.build(test.spare_slope, test.spare_softness);
    computed.set_slope(5.0);
    swapped.set_slope(5.0, spare);
    const Signal input = {0.0001, 0.01, 0.3, 0.9, 2.0};
    EXPECT_EQ(run_filter(swapped, input), run_filter(computed, input));
    // A taken table leaves the previous one in its place.
    EXPECT_EQ(spare.built_for(2.0, 0.01), test.taken);
    // A spare that doesn't match stays as it was built, and the setter computes its own table.
    EXPECT_EQ(spare.built_for(test.spare_slope, test.spare_softness), !test.taken);
  }
  // The softness setter exchanges tables too; what comes back is the fresh filter's table, slope 1
  // and softness 0.0001.
  GainExpanderFilter<double> filter(1);
  GainTable<double> spare;
  spare.build(1.0, 0.25);
  filter.set_softness(0.25, spare);
  EXPECT_TRUE(spare.built_for(1.0, 0.0001));
}

// A fresh table is written out rather than computed: its entries must be
// those the computation gives for its settings, from a first curve of
// another slope and after one of another softness alike.
TEST(GainExpanderFilter, AFreshTableHoldsTheComputedCurveOfItsSettings)
{
  const GainTable<double> fresh;
  for (const double softness : {0.0001, 0.5})
  {
    SCOPED_TRACE(softness);
    GainTable<double> computed;
    computed.build(3.0, softness);
    computed.build(1.0, softness);
    computed.build(1.0, 0.0001);
    computed.build(4.0, 0.0001);
    computed.build(1.0, 0.0001);
    ASSERT_TRUE(computed.built_for(1.0, 0.0001));
    // Bit for bit, since a filter may start from either table and must give the same output.
    EXPECT_TRUE(std::equal(fresh.entries(), fresh.entries() + GainTable<double>::size, computed.entries()));
  }
}

TEST(GainExpanderFilter, InvalidSettingsAreRefusedAndChangeNothing)
{
  GainExpanderFilter<double> filter(1);
  filter.set_slope(2.0);
  const Signal input = {0.1, 0.5, 0.8};
  const Signal before = run_filter(filter, input);

  EXPECT_EQ(message_of<std::out_of_range>([&] { filter.set_slope(0.999); }),
            "Slope factor must be higher than or equal to 1");
  EXPECT_EQ(message_of<std::out_of_range>([&] { filter.set_threshold(0.0); }),
            "Threshold factor must be strictly positive value");
  EXPECT_EQ(message_of<std::out_of_range>([&] { filter.set_softness(-1.0); }),
            "Softness factor must be strictly positive value");
  GainTable<double> spare;
  EXPECT_EQ(message_of<std::out_of_range>([&] { filter.set_slope(0.5, spare); }),
            "Slope factor must be higher than or equal to 1");
  EXPECT_EQ(message_of<std::out_of_range>([&] { spare.build(2.0, 0.0); }),
            "Softness factor must be strictly positive value");
  // Still the fresh table: the refused setter didn't swap in the filter's own, which has slope 2,
  // and the refused build left the settings alone.
  EXPECT_TRUE(spare.built_for(1.0, 0.0001));
  EXPECT_EQ(run_filter(filter, input), before);

  // A valid setting still takes effect after the refusals.
  filter.set_slope(1.0);
  EXPECT_EQ(run_filter(filter, input), Signal(3, 1.0));
}
} // namespace
} // namespace Varo::Testing
