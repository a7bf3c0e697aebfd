/*
 * Runs known signals through DelayFilter with the shared fixtures and compares the output exactly,
 * since a delay only moves samples. A rising ramp makes each value tell which input sample it came
 * from. The tests cover block splits, a delay changed between runs, clearing of the memory and
 * refused settings.
 */
#include "dsp/delay_filter.h"
#include "filter_fixtures.h"

#include <gtest/gtest.h>

namespace Varo::Testing
{
namespace
{
// Starts at 1, so no sample can be mistaken for the zeros an empty delay memory gives.
Signal counting(size_t length)
{
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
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
  // The negated copy makes swapped or mixed channels show up as a wrong sign.
  Signal second = first;
  for (double& x : second)
  {
    x = -x;
  }
  for (const Case& c : std::vector<Case>{{0, 0}, {100, 0}, {100, 1}, {100, 37}, {100, 100}, {2205, 221}})
  {
    for (const auto& sizes : block_splits())
    {
      SCOPED_TRACE(testing::Message() << c.capacity << " " << c.delay << " " << testing::PrintToString(sizes));
      DelayFilter<double> delay(2);
      delay.set_max_delay(c.capacity);
      delay.set_delay(c.delay);
      const auto outputs = run_filter(delay, {first, second}, sizes);
      for (size_t i = 0; i < first.size(); ++i)
      {
        // With a delay of 37, outputs 0 to 36 are zero and output 37 is first[0], which is 1.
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
  delay.set_max_delay(50);
  FilterRig rig(delay, 1);
  const Signal input = counting(200);
  // This run only fills the memory; its output is not checked.
  rig.run(Signal(input.begin(), input.begin() + 100), {30});
  delay.set_delay(20);
  const Signal later = rig.run(Signal(input.begin() + 100, input.end()), {7});
  for (size_t i = 0; i < later.size(); ++i)
  {
    // later[0] must be input[80], a sample written before the delay was changed.
    ASSERT_EQ(later[i], input[100 + i - 20]) << i;
  }
}

TEST(DelayFilter, ResetAndANewMaximumClearTheMemory)
{
  DelayFilter<double> delay(1);
  delay.set_max_delay(10);
  delay.set_delay(5);
  FilterRig rig(delay, 1);
  rig.run(counting(20));
  delay.reset();
  // Without the reset the last five ramp values, 16 to 20, would come out here. The five ones now
  // wait in the memory for the next step.
  EXPECT_EQ(rig.run(Signal(5, 1.0)), Signal(5, 0.0));
  delay.set_max_delay(8);
  EXPECT_EQ(rig.run(Signal(5, 2.0)), Signal(5, 0.0));
}

TEST(DelayFilter, BadDelaysAreRefusedAndKept)
{
  DelayFilter<double> delay(1);
  delay.set_max_delay(10);
  delay.set_delay(2);
  EXPECT_EQ(message_of<std::out_of_range>([&] { delay.set_delay(11); }),
            "Delay must lie between 0 and the maximum delay");
  EXPECT_EQ(message_of<std::out_of_range>([&] { delay.set_delay(-1); }),
            "Delay must lie between 0 and the maximum delay");
  EXPECT_EQ(message_of<std::out_of_range>([&] { delay.set_max_delay(-1); }), "Maximum delay must not be negative");
  // The delay of 2 still holds after the three refused calls.
  EXPECT_EQ(run_filter(delay, {1.0, 2.0, 3.0}), (Signal{0.0, 0.0, 1.0}));
}
} // namespace
} // namespace Varo::Testing
