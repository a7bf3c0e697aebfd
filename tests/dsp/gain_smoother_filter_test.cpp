#include "dsp/filter_fixtures.h"
#include "dsp/gain_smoother_filter.h"
#include "dsp/time_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace Varo::Testing
{
namespace
{
constexpr double rate = 48000;

double weight(double milliseconds)
{
  return one_pole_weight(milliseconds, rate);
}

// A smoother at the tests' rate with the attack and release times.
void set_up(GainSmootherFilter<double>& smoother, double attack_ms, double release_ms)
{
  smoother.set_sample_rate(rate);
  smoother.set_attack(attack_ms);
  smoother.set_release(release_ms);
}

// Gains in dB as a gate's curve gives them: long stretches at 0 and at the
// range, and wandering in between.
Signal gains(size_t length, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-60, 0);
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    const size_t phase = (i / 2000) % 4;
    signal[i] = phase == 0   ? 0.0
                : phase == 1 ? -60.0
                : phase == 2 ? uniform(random)
                             : -30 + 20 * std::sin(static_cast<double>(i) * 0.003);
  }
  return signal;
}

// One step of the one pole towards `target`: the attack on the linear gain,
// the release on the gain in dB (none while held), landing on the target
// once within rounding of it.
double next_gain(double last, double target, double attack, double release, bool attack_falls, bool held = false)
{
  double next;
  if ((target < last) == attack_falls)
  {
    next = 20 * std::log10((1 - attack) * std::pow(10.0, target / 20) + attack * std::pow(10.0, last / 20));
  }
  else if (held)
  {
    next = last;
  }
  else
  {
    next = (1 - release) * target + release * last;
  }
  return std::abs(next - target) < 1e-9 ? target : next;
}

Signal reference(const Signal& x, double attack, double release, bool attack_falls, double start)
{
  Signal y;
  double last = start;
  for (double target : x)
  {
    last = next_gain(last, target, attack, release, attack_falls);
    y.push_back(last);
  }
  return y;
}

TEST(GainSmootherFilter, FollowsTheOnePoleWithTheAttackOnTheLinearGainAndTheReleaseInDecibels)
{
  struct Case
  {
    double attack_ms;
    double release_ms;
    bool attack_falls;
  };
  const Signal input = gains(16000, 1);
  for (const Case& c : std::vector<Case>{{0.5, 150, false},
                                         {0.01, 5000, false},
                                         {20, 1, false},
                                         {1000, 1000, false},
                                         {10, 300, true},
                                         {0.5, 150, true}})
  {
    SCOPED_TRACE(testing::Message() << c.attack_ms << " / " << c.release_ms << (c.attack_falls ? " falling" : ""));
    GainSmootherFilter<double> smoother(1);
    set_up(smoother, c.attack_ms, c.release_ms);
    smoother.set_attack_falls(c.attack_falls);
    const Signal output = run_filter(smoother, input, {500});
    const Signal expected = reference(input, weight(c.attack_ms), weight(c.release_ms), c.attack_falls, 0);
    for (size_t i = 0; i < input.size(); ++i)
    {
      // The filter keeps its state offset from 0 dB, which rounds a little coarser.
      ASSERT_NEAR(output[i], expected[i], 1e-8) << i;
    }
  }
}

TEST(GainSmootherFilter, ASixtyThreePercentStepAfterOneTimeConstant)
{
  const auto decibels = [](double gain) { return 20 * std::log10(gain); };
  for (const bool attack_falls : {false, true})
  {
    SCOPED_TRACE(attack_falls ? "attack falls" : "attack rises");
    GainSmootherFilter<double> smoother(1);
    set_up(smoother, 2, 50);
    smoother.set_attack_falls(attack_falls);
    const double from = attack_falls ? 0 : -40;
    const double to = attack_falls ? -40 : 0;
    smoother.reset(from);
    FilterRig rig(smoother, 1);
    // The attack, 2 ms or 96 samples, takes the linear gain 63 % of the way.
    const Signal attack = rig.run(Signal(4800, to));
    const double a = std::pow(10.0, from / 20), b = std::pow(10.0, to / 20);
    EXPECT_NEAR(attack[95], decibels(b + (a - b) * std::exp(-1.0)), 1e-6);
    EXPECT_EQ(attack.back(), to);
    // The release, 50 ms or 2400 samples, takes the gain in dB 63 % of the way.
    const Signal release = rig.run(Signal(2400, from));
    EXPECT_NEAR(release[2399], to + (from - to) * (1 - std::exp(-1.0)), 1e-3);
  }
}

TEST(GainSmootherFilter, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const std::vector<Signal> inputs{gains(9000, 2), gains(9000, 3)};
  const auto render = [&](const std::vector<int64_t>& sizes)
  {
    GainSmootherFilter<double> smoother(2);
    set_up(smoother, 0.5, 20);
    return run_filter(smoother, inputs, sizes);
  };
  ExpectTheSameForEverySplit(render, {9000});
}

TEST(GainSmootherFilter, SettlingOnZeroDecibelsMakesNoDenormals)
{
  GainSmootherFilter<double> smoother(1);
  set_up(smoother, 0.01, 0.01);
  smoother.reset(-60);
  const Signal output = run_filter(smoother, Signal(100000, 0.0));
  EXPECT_FALSE(has_subnormal(output));
  // Exactly 0 dB: an open gate's gain is exactly 1.
  EXPECT_EQ(output.back(), 0.0);
}

TEST(GainSmootherFilter, TimesOutOfRangeAreClampedAndNaNIsIgnored)
{
  // Each setting given gives the gains of the one it stands for.
  using Smoother = GainSmootherFilter<double>;
  const double nan = std::nan("");
  const std::vector<SettingCase<Smoother>> cases{
    {"NaN attack", [&](Smoother& s) { s.set_attack(nan); }, [](Smoother&) {}},
    {"NaN release", [&](Smoother& s) { s.set_release(nan); }, [](Smoother&) {}},
    {"negative attack", [](Smoother& s) { s.set_attack(-1); }, [](Smoother& s) { s.set_attack(0); }},
    {"negative release", [](Smoother& s) { s.set_release(-1); }, [](Smoother& s) { s.set_release(0); }},
    {"NaN rate", [&](Smoother& s) { s.set_sample_rate(nan); }, [](Smoother&) {}},
    {"negative rate", [](Smoother& s) { s.set_sample_rate(-48000); }, [](Smoother& s) { s.set_sample_rate(1); }},
    // The times keep their milliseconds at a new rate.
    {"a new rate", [](Smoother& s) { s.set_sample_rate(96000); },
     [](Smoother& s)
     {
       s.set_sample_rate(96000);
       s.set_attack(0.5);
       s.set_release(20);
     }},
  };
  const Signal input = gains(9000, 6);
  ExpectEachSettingTakenAsTheOneItStandsFor(cases,
                                            [&](const std::function<void(Smoother&)>& setting)
                                            {
                                              Smoother smoother(1);
                                              set_up(smoother, 0.5, 20);
                                              setting(smoother);
                                              return run_filter(smoother, input, {500});
                                            });
  // No release time: the gain falls at once.
  Smoother smoother(1);
  set_up(smoother, 0.5, 0);
  EXPECT_EQ(run_filter(smoother, {-10.0}).front(), -10.0);
  // An endless attack is the longest: the gain barely moves.
  smoother.set_attack(INFINITY);
  smoother.reset(-10);
  EXPECT_NEAR(run_filter(smoother, {0.0}).front(), -10.0, 1e-9);
}

TEST(GainSmootherFilter, LinkedChannelsGiveWhatEachWouldAlone)
{
  Signal shared = gains(6000, 4);
  Signal parting = shared;
  for (size_t i = 3000; i < parting.size(); ++i)
  {
    parting[i] -= 10;
  }
  GainSmootherFilter<double> pair(2), first(1), second(1);
  for (GainSmootherFilter<double>* smoother : {&pair, &first, &second})
  {
    set_up(*smoother, 0.5, 20);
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

TEST(GainSmootherFilter, AHeldGainDoesNotReleaseButMayAttack)
{
  const Signal input = gains(16000, 5);
  for (const auto& [period, held] : {std::pair<size_t, size_t>{1500, 700}, {333, 1}, {40, 39}})
  {
    SCOPED_TRACE(testing::Message() << held << " of " << period);
    const Signal hold = holds(input.size(), period, held);
    const auto render = [&](const std::vector<int64_t>& sizes)
    {
      GainSmootherFilter<double> smoother(1, true);
      set_up(smoother, 0.5, 20);
      return run_filter(smoother, {input, hold}, sizes).front();
    };
    const Signal output = render({500});
    // The one pole, not releasing wherever the hold is set.
    double last = 0;
    for (size_t i = 0; i < input.size(); ++i)
    {
      last = next_gain(last, input[i], weight(0.5), weight(20), false, hold[i] != 0);
      ASSERT_NEAR(output[i], last, 1e-8) << i;
    }
    for (const auto& sizes : BlockSplits())
    {
      EXPECT_EQ(render(sizes), output);
    }
  }
}
} // namespace
} // namespace Varo::Testing
