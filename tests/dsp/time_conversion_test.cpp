/*
 * Checks the helpers that turn milliseconds and sample rates into one-pole weights and sample
 * counts, and those that bring such settings into range. Weights are tested by running the
 * recursion they are meant for as well as by value. The range helpers take the new value first and
 * the one to fall back on second.
 */
#include "dsp/time_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Varo
{
namespace
{
TEST(TimeConversion, AOnePoleStepCoversSixtyThreePercentInOneTimeConstant)
{
  struct Case
  {
    double milliseconds;
    double sample_rate;
  };
  for (const Case& c : {Case{10, 48000}, Case{0.5, 44100}, Case{150, 96000}, Case{1, 1000}})
  {
    SCOPED_TRACE(testing::Message() << c.milliseconds << " ms at " << c.sample_rate << " Hz");
    const double w = one_pole_weight(c.milliseconds, c.sample_rate);
    double y = 0;
    // 10 ms at 48000 Hz is 480 samples. From zero, y ends at 1 - w^480, which is 1 - 1/e or about
    // 0.632.
    const auto samples = static_cast<int>(std::lround(c.milliseconds * c.sample_rate / 1000));
    for (int i = 0; i < samples; ++i)
    {
      y = (1 - w) * 1 + w * y;
    }
    EXPECT_NEAR(y, 1 - std::exp(-1.0), 1e-3);
  }
  // The weights of the expander's chain at 44.1 kHz.
  EXPECT_NEAR(one_pole_weight(1, 44100), 0.977579, 5e-7);
  EXPECT_NEAR(one_pole_weight(10, 44100), 0.997735, 5e-7);
}

TEST(TimeConversion, NoTimeIsNoSmoothingAndEveryWeightThatMovesStaysBelowOne)
{
  EXPECT_EQ(one_pole_weight(0, 48000), 0.0);
  EXPECT_EQ(moving_weight(0, 48000), 0.0);
  EXPECT_EQ(moving_weight(10, 48000), one_pole_weight(10, 48000));
  // At a weight of exactly 1 the input's share, 1 - w, would be zero and the level could never
  // move.
  constexpr double below_one = 1 - std::numeric_limits<double>::epsilon();
  EXPECT_EQ(moving_weight(std::numeric_limits<double>::infinity(), 48000), below_one);
  EXPECT_EQ(moving_weight(1e20, 48000), below_one);
}

TEST(TimeConversion, TimesRoundToTheNearestSample)
{
  struct Case
  {
    double milliseconds;
    double sample_rate;
    int64_t samples;
  };
  // 0.01 ms at 48000 Hz is 0.48 samples and gives 0, while 0.02 ms is 0.96 and gives 1. The half
  // sample of 1 ms at 500 Hz goes up to 1.
  for (const Case& c : {Case{0, 48000, 0}, Case{5, 48000, 240}, Case{0.01, 48000, 0}, Case{0.02, 48000, 1},
                        Case{50, 44100, 2205}, Case{100, 44100.7, 4410}, Case{1, 500, 1}, Case{3, 1000, 3}})
  {
    SCOPED_TRACE(testing::Message() << c.milliseconds << " ms at " << c.sample_rate << " Hz");
    EXPECT_EQ(samples_in(c.milliseconds, c.sample_rate), c.samples);
  }
}

TEST(TimeConversion, TimesAndRatesAreBroughtWithinWhatTheFiltersTakeAndNaNKeepsTheLast)
{
  EXPECT_EQ(usable_time(5, 1), 5);
  EXPECT_EQ(usable_time(-5, 1), 0);
  // At these limits, 1e9 ms and 1e7 Hz, the count is 1e9 * 1e7 / 1000 = 1e13 samples.
  EXPECT_EQ(usable_time(std::numeric_limits<double>::infinity(), 1), 1e9);
  EXPECT_EQ(usable_time(std::nan(""), 1), 1);
  // The longest time's samples at the highest rate fit 64 bits.
  EXPECT_EQ(samples_in(usable_time(1e300, 0), usable_sample_rate(1e300, 0)), int64_t{10'000'000'000'000});

  EXPECT_EQ(usable_sample_rate(48000, 44100), 48000);
  EXPECT_EQ(usable_sample_rate(44100.7, 44100), 44100.7);
  EXPECT_EQ(usable_sample_rate(0, 44100), 1);
  EXPECT_EQ(usable_sample_rate(-48000, 44100), 1);
  EXPECT_EQ(usable_sample_rate(std::numeric_limits<double>::infinity(), 44100), 1e7);
  EXPECT_EQ(usable_sample_rate(std::nan(""), 44100), 44100);
}
} // namespace
} // namespace Varo
