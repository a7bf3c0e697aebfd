#include "dsp/filter_fixtures.h"
#include "dsp/gain_computer_filter.h"
#include "dsp/gate_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace Varo::Testing
{
namespace
{
using Computer = GainComputerFilter<double>;
using Mode = Computer::Mode;
using State = Computer::State;

struct Curve
{
  Mode mode = Mode::gate;
  double threshold = -40;
  double ratio = 4;
  double knee = 6;
  double range = -60;
  double hysteresis = 0;
  // In samples, and in ms at the computer's rate.
  int64_t hold = 0;
};

// At 1 kHz a millisecond is a sample.
constexpr double rate = 1000;

void apply(Computer& computer, const Curve& curve)
{
  computer.set_sample_rate(rate);
  computer.set_mode(curve.mode);
  computer.set_threshold(curve.threshold);
  computer.set_ratio(curve.ratio);
  computer.set_knee(curve.knee);
  computer.set_range(curve.range);
  computer.set_hysteresis(curve.hysteresis);
  computer.set_hold(static_cast<double>(curve.hold));
}

double curve_gain(const Curve& c, double level, double threshold)
{
  return GateCurve<double>(c.ratio, c.knee, c.range, c.mode == Mode::duck).gain(level, threshold);
}

// Engages at the threshold; engaged, the curve sits at T - H; below T - H
// the gain it had is held for the hold time, and once that has run out it
// is idle, unless the level came back to T - H first. A gate is open while
// engaged, a ducker closed: pulling the gain down.
struct ReferenceGate
{
  Curve c;
  bool engaged = false;
  bool holding = false;
  int64_t remaining = 0;
  double held = 0;
  double last = 0;

  State state() const
  {
    if (holding)
    {
      return State::hold;
    }
    return engaged == (c.mode == Mode::gate) ? State::open : State::closed;
  }

  double next(double level)
  {
    const double release = c.threshold - c.hysteresis;
    if (!engaged && !holding)
    {
      engaged = level >= c.threshold;
    }
    else if (level >= release)
    {
      engaged = true;
      holding = false;
    }
    else if (engaged)
    {
      held = last;
      remaining = c.hold;
      engaged = false;
      holding = c.hold > 0;
    }
    last = holding ? held : curve_gain(c, level, engaged ? release : c.threshold);
    if (holding && --remaining == 0)
    {
      holding = false;
    }
    return last;
  }
};

// Levels that cross and wander around both thresholds, with steps and slopes.
Signal levels(size_t length, unsigned seed)
{
  std::mt19937 random(seed);
  std::normal_distribution<double> wobble(0, 1.5);
  Signal signal(length);
  double level = -80;
  for (size_t i = 0; i < length; ++i)
  {
    if (i % 700 == 0)
    {
      level = -80 + 70 * std::uniform_real_distribution<double>(0, 1)(random);
    }
    signal[i] = level + 8 * std::sin(static_cast<double>(i) * 0.01) + wobble(random);
  }
  return signal;
}

const std::vector<Curve>& curves()
{
  static const std::vector<Curve> table{
    {Mode::gate, -40, 100, 6, -40, 3, 50},   {Mode::gate, -40, 2, 0, -60, 0, 0},
    {Mode::gate, -30, 4, 24, -100, 10, 300}, {Mode::gate, -60, 1, 6, -40, 5, 10},
    {Mode::duck, -40, 100, 6, -40, 3, 50},   {Mode::duck, -20, 3, 0, -20, 0, 0},
    {Mode::duck, -35, 8, 12, -80, 6, 200},
  };
  return table;
}

TEST(GainComputerFilter, FollowsTheCurveAndStatesAsWritten)
{
  const Signal input = levels(30000, 1);
  for (const Curve& curve : curves())
  {
    SCOPED_TRACE(testing::Message() << (curve.mode == Mode::gate ? "gate" : "duck") << " T " << curve.threshold << " R "
                                    << curve.ratio << " K " << curve.knee << " H " << curve.hysteresis << " hold "
                                    << curve.hold);
    Computer computer(1);
    apply(computer, curve);
    FilterRig rig(computer, 1);
    ReferenceGate reference{curve};
    // One sample at a time, to see the state after each.
    for (size_t i = 0; i < input.size(); ++i)
    {
      const double gain = rig.run(Signal{input[i]}, {1})[0];
      const double expected = reference.next(input[i]);
      ASSERT_NEAR(gain, expected, 1e-9) << i;
      ASSERT_EQ(computer.state(0), reference.state()) << i;
    }
  }
}

TEST(GainComputerFilter, StaticCurvePoints)
{
  struct Point
  {
    Curve curve;
    double level;
    double gain;
  };
  const std::vector<Point> points{
    // Hard knee, ratio 2: a dB of gain lost for each below -40, down to -60.
    {{Mode::gate, -40, 2, 0, -60}, -30, 0},
    {{Mode::gate, -40, 2, 0, -60}, -50, -10},
    {{Mode::gate, -40, 2, 0, -60}, -120, -60},
    // A knee of 10 dB below -40 at ratio 3: 0 from -40, -(R - 1)(T - L)^2 / (2K)
    // down to -50, (R - 1)(L - T + K/2) below.
    {{Mode::gate, -40, 3, 10, -90}, -35, 0},
    {{Mode::gate, -40, 3, 10, -90}, -40, 0},
    {{Mode::gate, -40, 3, 10, -90}, -45, -2.5},
    {{Mode::gate, -40, 3, 10, -90}, -50, -10},
    {{Mode::gate, -40, 3, 10, -90}, -60, -30},
    // The ducker mirrored: 0 up to -40, the knee above it.
    {{Mode::duck, -40, 3, 10, -90}, -45, 0},
    {{Mode::duck, -40, 3, 10, -90}, -40, 0},
    {{Mode::duck, -40, 3, 10, -90}, -35, -2.5},
    {{Mode::duck, -40, 3, 10, -90}, -20, -30},
    {{Mode::duck, -40, 3, 10, -15}, -20, -15},
    // Ratio 1 never attenuates.
    {{Mode::gate, -40, 1, 6, -40}, -200, 0},
    {{Mode::duck, -40, 1, 6, -40}, 100, 0},
  };
  for (const Point& p : points)
  {
    SCOPED_TRACE(testing::Message() << p.level);
    Computer computer(1);
    apply(computer, p.curve);
    // From rest, the curve sits at the threshold itself.
    EXPECT_NEAR(run_filter(computer, {p.level}).front(), p.gain, 1e-12);
  }
}

TEST(GainComputerFilter, HysteresisOpensAtTheThresholdAndClosesBelowItsLowerLevelAfterTheHold)
{
  Curve curve{Mode::gate, -40, 100, 0, -60, 6, 10};
  Computer computer(1);
  apply(computer, curve);
  FilterRig rig(computer, 1);
  const auto state_after = [&](double level, int samples)
  {
    rig.run(Signal(static_cast<size_t>(samples), level), {1});
    return computer.state(0);
  };
  EXPECT_EQ(state_after(-41, 100), State::closed); // below T: still closed
  EXPECT_EQ(state_after(-40, 1), State::open);     // opens at T
  EXPECT_EQ(state_after(-45, 100), State::open);   // above T - H: stays open
  EXPECT_EQ(state_after(-47, 9), State::hold);     // below T - H: holds for 10 samples
  EXPECT_EQ(state_after(-47, 1), State::closed);   // then it is closed
  EXPECT_EQ(state_after(-41, 10), State::closed);  // reopening needs T again
  EXPECT_EQ(state_after(-39, 1), State::open);
  EXPECT_EQ(state_after(-47, 5), State::hold);
  EXPECT_EQ(state_after(-45, 1), State::open); // back above T - H during the hold
}

TEST(GainComputerFilter, HoldKeepsTheGainFromWhenTheLevelFellBelow)
{
  // Knee 0 and ratio 2, T -40, H 6, a hold of 3 samples. The gate is open at
  // -30 and at -45, above -46; falling to -70 it holds 0 for the hold, then
  // follows the idle curve. The ducker pulls down by (R - 1)(L - T + H) while
  // engaged, holds its last gain, then lets go.
  Computer gate(1);
  apply(gate, {Mode::gate, -40, 2, 0, -60, 6, 3});
  EXPECT_EQ(run_filter(gate, {-30, -45, -70, -70, -70, -70, -70}), (Signal{0, 0, 0, 0, 0, -30, -30}));
  Computer duck(1);
  apply(duck, {Mode::duck, -40, 2, 0, -60, 6, 3});
  EXPECT_EQ(run_filter(duck, {-30, -45, -70, -70, -70, -70, -70}), (Signal{-16, -1, -1, -1, -1, 0, 0}));
}

TEST(GainComputerFilter, TheHoldIsInMillisecondsAtAnyRateAndRoundsToTheNearestSample)
{
  // T -40, H 6, knee 0, ratio 2: the gate holds 0 dB from where the level
  // falls to -70, as many samples as the hold takes at the rate.
  struct Case
  {
    double hold_ms;
    double sample_rate;
    size_t held_samples;
  };
  for (const Case& c :
       {Case{3, 1000, 3}, Case{3, 2000, 6}, Case{1.4, 2000, 3}, Case{0.2, 2000, 0}, Case{1e12, 1000, 9}})
  {
    SCOPED_TRACE(testing::Message() << c.hold_ms << " ms at " << c.sample_rate << " Hz");
    Computer gate(1);
    apply(gate, {Mode::gate, -40, 2, 0, -60, 6, 0});
    gate.set_hold(c.hold_ms);
    // The hold keeps its milliseconds when the rate changes.
    gate.set_sample_rate(c.sample_rate);
    Signal input(10, -70.0);
    input[0] = -30;
    Signal expected(10, -30.0);
    std::fill_n(expected.begin(), 1 + c.held_samples, 0.0);
    EXPECT_EQ(run_filter(gate, input), expected);
  }
}

TEST(GainComputerFilter, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const std::vector<Signal> inputs{levels(12000, 2), levels(12000, 3)};
  for (const Curve& curve : curves())
  {
    const auto render = [&](const std::vector<int64_t>& sizes)
    {
      Computer computer(2);
      apply(computer, curve);
      return run_filter(computer, inputs, sizes);
    };
    ExpectTheSameForEverySplit(render, {12000});
  }
}

TEST(GainComputerFilter, SettingsOutOfRangeAreClampedAndNaNIsIgnored)
{
  struct Case
  {
    const char* what;
    std::function<void(Computer&)> set;
    double level;
    double gain;
  };
  const double nan = std::nan("");
  const std::vector<Case> cases{
    {"NaN threshold", [&](Computer& c) { c.set_threshold(nan); }, -50, -10},
    {"ratio below 1", [](Computer& c) { c.set_ratio(0.99); }, -50, 0},
    {"infinite ratio", [](Computer& c) { c.set_ratio(INFINITY); }, -50, -60},
    {"NaN ratio", [&](Computer& c) { c.set_ratio(nan); }, -50, -10},
    {"negative knee", [](Computer& c) { c.set_knee(-1); }, -50, -10},
    {"range above 0", [](Computer& c) { c.set_range(0.5); }, -50, 0},
    {"range -inf", [](Computer& c) { c.set_range(-INFINITY); }, -140, -100},
    {"negative hysteresis", [](Computer& c) { c.set_hysteresis(-0.1); }, -50, -10},
    {"negative hold", [](Computer& c) { c.set_hold(-1); }, -50, -10},
    {"NaN hold", [&](Computer& c) { c.set_hold(nan); }, -50, -10},
    {"NaN rate", [&](Computer& c) { c.set_sample_rate(nan); }, -50, -10},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Computer computer(1);
    apply(computer, {Mode::gate, -40, 2, 0, -60});
    EXPECT_NO_THROW(c.set(computer));
    EXPECT_EQ(run_filter(computer, {c.level}), Signal{c.gain});
  }
}

TEST(GainComputerFilter, LinkedChannelsGiveWhatEachWouldAlone)
{
  // Channels that see the same levels, and then part ways.
  Signal shared = levels(6000, 4);
  Signal parting = shared;
  for (size_t i = 3000; i < parting.size(); ++i)
  {
    parting[i] -= 20;
  }
  for (const Curve& curve : curves())
  {
    Computer pair(2);
    apply(pair, curve);
    const auto outputs = run_filter(pair, {shared, parting}, {700});
    Computer first(1), second(1);
    apply(first, curve);
    apply(second, curve);
    EXPECT_EQ(outputs[0], run_filter(first, shared, {700}));
    EXPECT_EQ(outputs[1], run_filter(second, parting, {700}));
  }
}

} // namespace
} // namespace Varo::Testing
