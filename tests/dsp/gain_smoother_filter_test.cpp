/*
 * Checks a smoother that draws its output towards the input, in decibels, with one weight for
 * rising and another for falling. The weights come from weight(), which turns a time constant into
 * a factor per sample, and reference() restates the recursion so that the filter can be compared
 * with it. State carries over from block to block, so some tests render one signal in different
 * block sizes and demand identical output. Others cover two channels, a hold input that freezes
 * the output, settling on 0 dB and refused weights.
 */
#include "dsp/gain_smoother_filter.h"
#include "filter_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Varo::Testing
{
namespace
{
constexpr double rate = 48000;

// The factor that leaves 1/e of a distance after the given time: 2 ms are 96 samples at 48 kHz,
// and exp(-1/96) to the 96th power is exp(-1).
double weight(double milliseconds) { return std::exp(-1 / (milliseconds * 0.001 * rate)); }

// Gains in dB as a gate's curve gives them: long stretches at 0 and at the
// range, and wandering in between.
Signal gains(size_t length, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-60, 0);
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    // Four stretches of 2000 samples in turn: 0 dB, -60 dB, noise between -60 and 0, and a slow
    // sine between -50 and -10. An input of 16000 samples holds two full rounds.
    const size_t phase = (i / 2000) % 4;
    signal[i] = phase == 0 ? 0.0 : phase == 1 ? -60.0 : phase == 2 ? uniform(random) : -30 + 20 * std::sin(static_cast<double>(i) * 0.003);
  }
  return signal;
}

// One pole towards the input: the attack weight when the input lies at or
// above the last output, the release weight when below.
Signal reference(const Signal& x, double attack, double release, double start)
{
  Signal y;
  double last = start;
  for (double target : x)
  {
    // When target equals last, either weight gives the same result, so the tie does not matter.
    const double w = target < last ? release : attack;
    last = (1 - w) * target + w * last;
    y.push_back(last);
  }
  return y;
}

TEST(GainSmootherFilter, FollowsTheOnePoleWithAttackRisingAndReleaseFalling)
{
  struct Case
  {
    double attack_ms;
    double release_ms;
  };
  const Signal input = gains(16000, 1);
  // The pairs put the faster weight on either side, and the last has both equal. 0.01 ms is 0.48
  // samples, a weight of about 0.12; 5000 ms are 240000 samples, far longer than the input.
  for (const Case& c : std::vector<Case>{{0.5, 150}, {0.01, 5000}, {20, 1}, {1000, 1000}})
  {
    SCOPED_TRACE(testing::Message() << c.attack_ms << " / " << c.release_ms);
    GainSmootherFilter<double> smoother(1);
    smoother.set_attack(weight(c.attack_ms));
    smoother.set_release(weight(c.release_ms));
    const Signal output = run_filter(smoother, input, {500});
    const Signal expected = reference(input, weight(c.attack_ms), weight(c.release_ms), 0);
    for (size_t i = 0; i < input.size(); ++i)
    {
      // The filter keeps its state offset from 0 dB, which rounds a little coarser.
      ASSERT_NEAR(output[i], expected[i], 1e-9) << i;
    }
  }
}

TEST(GainSmootherFilter, ASixtyThreePercentStepAfterOneTimeConstant)
{
  GainSmootherFilter<double> smoother(1);
  smoother.set_attack(weight(2));
  smoother.set_release(weight(50));
  smoother.reset(-40);
  // One rig serves both runs, so the fall starts where the rise ended.
  FilterRig rig(smoother, 1);
  // Rising from -40 to 0 dB: 2 ms are 96 samples.
  const Signal up = rig.run(Signal(2400, 0.0));
  // Index 95 is the 96th sample, where 1/e of the 40 dB is left, about -14.7 dB.
  EXPECT_NEAR(up[95], -40 * std::exp(-1.0), 1e-6);
  // Falling from 0 to -40 dB: 50 ms are 2400 samples.
  const Signal down = rig.run(Signal(2400, -40.0));
  EXPECT_NEAR(down[2399] - up.back(), -40 * (1 - std::exp(-1.0)), 1e-3);
}

TEST(GainSmootherFilter, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const std::vector<Signal> inputs{gains(9000, 2), gains(9000, 3)};
  const auto render = [&](const std::vector<int64_t>& sizes) {
    // Built anew in each call, so that the renderings start from the same state.
    GainSmootherFilter<double> smoother(2);
    smoother.set_attack(weight(0.5));
    smoother.set_release(weight(20));
    return run_filter(smoother, inputs, sizes);
  };
  const auto whole = render({9000});
  for (const auto& sizes : block_splits())
  {
    SCOPED_TRACE(testing::PrintToString(sizes));
    EXPECT_EQ(render(sizes), whole);
  }
}

TEST(GainSmootherFilter, SettlingOnZeroDecibelsMakesNoDenormals)
{
  GainSmootherFilter<double> smoother(1);
  smoother.set_attack(weight(0.01));
  smoother.set_release(weight(0.01));
  smoother.reset(-60);
  // At a weight of about 0.12, a plain decay from 60 would turn subnormal after some 340 samples,
  // so 100000 leave ample time for it to show.
  const Signal output = run_filter(smoother, Signal(100000, 0.0));
  EXPECT_FALSE(has_subnormal(output));
  EXPECT_NEAR(output.back(), 0.0, 1e-12);
}

TEST(GainSmootherFilter, BadWeightsAreRefusedAndKept)
{
  GainSmootherFilter<double> smoother(1);
  smoother.set_attack(0.5);
  smoother.set_release(0.5);
  EXPECT_EQ(message_of<std::out_of_range>([&] { smoother.set_attack(1.0); }), "Attack weight must lie between 0 and 1");
  EXPECT_EQ(message_of<std::out_of_range>([&] { smoother.set_release(-0.5); }),
            "Release weight must lie between 0 and 1");
  EXPECT_EQ(message_of<std::out_of_range>([&] { smoother.set_release(std::nan("")); }),
            "Release weight must lie between 0 and 1");
  // Going from 0 down to -10 uses the release weight: 0.5 * -10 = -5 shows that the refused values
  // did not replace 0.5.
  EXPECT_NEAR(run_filter(smoother, {-10.0}).front(), -5.0, 1e-12);
}
TEST(GainSmootherFilter, LinkedChannelsGiveWhatEachWouldAlone)
{
  Signal shared = gains(6000, 4);
  Signal parting = shared;
  for (size_t i = 3000; i < parting.size(); ++i)
  {
    // The channels agree for 3000 samples and then lie 10 dB apart, so the pair is compared with
    // the single smoothers both while its channels are equal and after they differ.
    parting[i] -= 10;
  }
  GainSmootherFilter<double> pair(2), first(1), second(1);
  for (GainSmootherFilter<double>* smoother : {&pair, &first, &second})
  {
    smoother->set_attack(weight(0.5));
    smoother->set_release(weight(20));
  }
  const auto outputs = run_filter(pair, {shared, parting}, {700});
  EXPECT_EQ(outputs[0], run_filter(first, shared, {700}));
  EXPECT_EQ(outputs[1], run_filter(second, parting, {700}));
}

// Stretches of hold over the gains: 1 for a while every so often.
Signal holds(size_t length, size_t period, size_t held)
{
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    // The hold closes each period: with 1500 and 700, samples 800 to 1499 are held, then 2300 to
    // 2999.
    signal[i] = i % period >= period - held ? 1.0 : 0.0;
  }
  return signal;
}

TEST(GainSmootherFilter, AHeldGainStaysWhereItWasAndMovesOnOnceLetGo)
{
  const Signal input = gains(16000, 5);
  // A long hold, a hold of a single sample, and one that lets a single sample in 40 through.
  for (const auto& [period, held] : {std::pair<size_t, size_t>{1500, 700}, {333, 1}, {40, 39}})
  {
    SCOPED_TRACE(testing::Message() << held << " of " << period);
    const Signal hold = holds(input.size(), period, held);
    const auto render = [&](const std::vector<int64_t>& sizes) {
      // Built with true, the smoother takes the hold as a second input beside the gains.
      GainSmootherFilter<double> smoother(1, true);
      smoother.set_attack(weight(0.5));
      smoother.set_release(weight(20));
      return run_filter(smoother, {input, hold}, sizes).front();
    };
    const Signal output = render({500});
    // The one pole, standing still wherever the hold is set.
    double last = 0;
    for (size_t i = 0; i < input.size(); ++i)
    {
      // While held, last is neither moved nor reset, so the next free sample goes on from it.
      if (hold[i] == 0)
      {
        const double w = input[i] < last ? weight(20) : weight(0.5);
        last = (1 - w) * input[i] + w * last;
      }
      ASSERT_NEAR(output[i], last, 1e-9) << i;
    }
    for (const auto& sizes : block_splits())
    {
      EXPECT_EQ(render(sizes), output);
    }
  }
}
} // namespace
} // namespace Varo::Testing
