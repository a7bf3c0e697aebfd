/*
 * Runs ramps of counting numbers through the delay, so that an output value tells which input
 * sample it came from. With the rate at 1000 the settings read as sample counts. The tests vary
 * the block sizes, change the delay or clear the memory between stretches on one FilterRig, and
 * give settings out of range or at another rate.
 */
#include "dsp/delay_filter.h"
#include "dsp/filter_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Varo::Testing
{
namespace
{
// At 1 kHz a millisecond is a sample.
constexpr double rate = 1000;

// A delay at that rate with its memory and delay in samples.
void set_up(DelayFilter<double>& delay, int64_t capacity, int64_t samples)
{
  delay.set_sample_rate(rate);
  delay.set_max_delay(static_cast<double>(capacity));
  delay.set_delay(static_cast<double>(samples));
}

Signal counting(size_t length)
{
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    // Starts at 1, so an input sample is never mistaken for the zeros that a cleared memory gives.
    signal[i] = static_cast<double>(i + 1);
  }
  return signal;
}

TEST(DelayFilter, DelaysEveryChannelByTheDelayAtAnyBlockSize)
{
  struct Case
  {
    int64_t capacity;
    int64_t delay;
  };
  const Signal first = counting(3000);
  Signal second = first;
  for (double& x : second)
  {
    x = -x;
  }
  for (const Case& c : std::vector<Case>{{0, 0}, {100, 0}, {100, 1}, {100, 37}, {100, 100}, {2205, 221}})
  {
    for (const auto& sizes : BlockSplits())
    {
      SCOPED_TRACE(testing::Message() << c.capacity << " " << c.delay << " " << testing::PrintToString(sizes));
      DelayFilter<double> delay(2);
      set_up(delay, c.capacity, c.delay);
      const auto outputs = run_filter(delay, {first, second}, sizes);
      for (size_t i = 0; i < first.size(); ++i)
      {
        const double expected = i < static_cast<size_t>(c.delay) ? 0.0 : first[i - static_cast<size_t>(c.delay)];
        ASSERT_EQ(outputs[0][i], expected) << i;
        ASSERT_EQ(outputs[1][i], -expected) << i;
      }
    }
  }
}

TEST(DelayFilter, AChangedDelayReadsFurtherBackInTheSameMemory)
{
  DelayFilter<double> delay(1);
  set_up(delay, 50, 0);
  FilterRig rig(delay, 1);
  const Signal input = counting(200);
  rig.run(Signal(input.begin(), input.begin() + 100), {30});
  delay.set_delay(20);
  const Signal later = rig.run(Signal(input.begin() + 100, input.end()), {7});
  for (size_t i = 0; i < later.size(); ++i)
  {
    // The first of these is input[80], which went in before the delay changed: with no delay set,
    // the filter must still have stored it.
    ASSERT_EQ(later[i], input[100 + i - 20]) << i;
  }
}

TEST(DelayFilter, ResetAndANewMaximumClearTheMemory)
{
  DelayFilter<double> delay(1);
  set_up(delay, 10, 5);
  FilterRig rig(delay, 1);
  rig.run(counting(20));
  delay.reset();
  // Five ones go in and stay in the memory, as the delay is 5. The delay still fits the new
  // maximum of 8, so the next zeros can come only from clearing.
  EXPECT_EQ(rig.run(Signal(5, 1.0)), Signal(5, 0.0));
  delay.set_max_delay(8);
  EXPECT_EQ(rig.run(Signal(5, 2.0)), Signal(5, 0.0));
}

TEST(DelayFilter, DelaysOutOfRangeAreClampedAndNaNIsIgnored)
{
  struct Case
  {
    const char* what;
    double max_ms;
    double delay_ms;
    int64_t delayed_by;
  };
  const double nan = std::nan("");
  // The delay starts at 2 with a maximum of 10, so a NaN delay leaves 2 and a NaN maximum leaves
  // 10, while a maximum of 1 cuts the requested 2 down to 1.
  const std::vector<Case> cases{
    {"beyond the maximum", 10, 11, 10}, {"negative", 10, -1, 0},      {"NaN", 10, nan, 2},
    {"a negative maximum", -1, 2, 0},   {"a NaN maximum", nan, 2, 2}, {"a maximum below it", 1, 2, 1},
  };
  const Signal input = counting(30);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    DelayFilter<double> delay(1);
    set_up(delay, 10, 2);
    EXPECT_NO_THROW(delay.set_max_delay(c.max_ms));
    EXPECT_NO_THROW(delay.set_delay(c.delay_ms));
    const Signal output = run_filter(delay, input, {7});
    for (size_t i = 0; i < input.size(); ++i)
    {
      ASSERT_EQ(output[i], i < static_cast<size_t>(c.delayed_by) ? 0.0 : input[i - static_cast<size_t>(c.delayed_by)])
        << i;
    }
  }
}

TEST(DelayFilter, TimesRoundToTheNearestSampleAndKeepTheirMillisecondsAtANewRate)
{
  struct Case
  {
    double sample_rate;
    double delay_ms;
    int64_t delayed_by;
  };
  // 0.1 ms at 48000 Hz is 4.8 samples and gives 5, 0.01 ms is 0.48 and gives 0, and 0.05 ms at
  // 44100 Hz is 2.205 and gives 2.
  for (const Case& c : {Case{48000, 0.1, 5}, Case{48000, 0.01, 0}, Case{44100, 0.05, 2}, Case{2000, 4, 8}})
  {
    SCOPED_TRACE(testing::Message() << c.delay_ms << " ms at " << c.sample_rate << " Hz");
    DelayFilter<double> delay(1);
    set_up(delay, 10, 0);
    delay.set_delay(c.delay_ms);
    // The rate changes after the delay is set: 4 ms is 4 samples at 1000 Hz and has to become 8 at
    // 2000 Hz.
    delay.set_sample_rate(c.sample_rate);
    const Signal input = counting(40);
    const Signal output = run_filter(delay, input, {9});
    for (size_t i = 0; i < input.size(); ++i)
    {
      ASSERT_EQ(output[i], i < static_cast<size_t>(c.delayed_by) ? 0.0 : input[i - static_cast<size_t>(c.delayed_by)])
        << i;
    }
  }
}
} // namespace
} // namespace Varo::Testing
