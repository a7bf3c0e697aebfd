#include "dsp/gain_computer_filter.h"
#include "filter_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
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
  int64_t hold = 0;
};

void apply(Computer& computer, const Curve& curve)
{
  computer.set_mode(curve.mode);
  computer.set_threshold(curve.threshold);
  computer.set_ratio(curve.ratio);
  computer.set_knee(curve.knee);
  computer.set_range(curve.range);
  computer.set_hysteresis(curve.hysteresis);
  computer.set_hold(curve.hold);
}

// The curve piece by piece, as a gate's curve is written down, and the
// ducker's as its mirror image around the threshold.
double curve_gain(const Curve& c, double level, double threshold)
{
  const double l = c.mode == Mode::gate ? level : 2 * threshold - level;
  double gain;
  if (l > threshold + c.knee / 2)
  {
    gain = 0;
  }
  else if (l < threshold - c.knee / 2)
  {
    gain = (c.ratio - 1) * (l - threshold);
  }
  else
  {
    const double above = l - threshold - c.knee / 2;
    gain = -(c.ratio - 1) * above * above / (2 * c.knee);
  }
  return std::max(c.range, gain);
}

// Opens at the threshold; while open the curve sits at T - H; below T - H
// the gain it had is held for the hold time, and once that has run out the
// gate is closed, unless the level came back to T - H first.
struct ReferenceGate
{
  Curve c;
  State state = State::closed;
  int64_t remaining = 0;
  double held = 0;
  double last = 0;

  double next(double level)
  {
    const double close = c.threshold - c.hysteresis;
    if (state == State::closed)
    {
      state = level >= c.threshold ? State::open : State::closed;
    }
    else if (level >= close)
    {
      state = State::open;
    }
    else if (state == State::open)
    {
      held = last;
      remaining = c.hold;
      state = c.hold > 0 ? State::hold : State::closed;
    }
    last = state == State::hold ? held : curve_gain(c, level, state == State::open ? close : c.threshold);
    if (state == State::hold && --remaining == 0)
    {
      state = State::closed;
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
    {Mode::gate, -40, 100, 6, -40, 3, 50},  {Mode::gate, -40, 2, 0, -60, 0, 0},    {Mode::gate, -30, 4, 24, -100, 10, 300},
    {Mode::gate, -60, 1, 6, -40, 5, 10},    {Mode::duck, -40, 100, 6, -40, 3, 50}, {Mode::duck, -20, 3, 0, -20, 0, 0},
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
      ASSERT_EQ(computer.state(0), reference.state) << i;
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
    {{Mode::gate, -40, 2, 0, -60}, -30, 0},         {{Mode::gate, -40, 2, 0, -60}, -50, -10},
    {{Mode::gate, -40, 2, 0, -60}, -120, -60},
    // Knee of 10 dB around -40 at ratio 3: 0 from -35, (R - 1)(L - T) below -45.
    {{Mode::gate, -40, 3, 10, -90}, -35, 0},        {{Mode::gate, -40, 3, 10, -90}, -40, -2.5},
    {{Mode::gate, -40, 3, 10, -90}, -45, -10},      {{Mode::gate, -40, 3, 10, -90}, -50, -20},
    // The ducker mirrored: 0 below -45, -(R - 1)(L - T) above -35.
    {{Mode::duck, -40, 3, 10, -90}, -45, 0},        {{Mode::duck, -40, 3, 10, -90}, -40, -2.5},
    {{Mode::duck, -40, 3, 10, -90}, -30, -20},      {{Mode::duck, -40, 3, 10, -15}, -20, -15},
    // Ratio 1 never attenuates.
    {{Mode::gate, -40, 1, 6, -40}, -200, 0},        {{Mode::duck, -40, 1, 6, -40}, 100, 0},
  };
  for (const Point& p : points)
  {
    SCOPED_TRACE(testing::Message() << p.level);
    Computer computer(1);
    apply(computer, p.curve);
    // Closed, the curve sits at the threshold itself.
    EXPECT_NEAR(run_filter(computer, {p.level}).front(), p.gain, 1e-12);
  }
}

TEST(GainComputerFilter, HysteresisOpensAtTheThresholdAndClosesBelowItsLowerLevelAfterTheHold)
{
  Curve curve{Mode::gate, -40, 100, 0, -60, 6, 10};
  Computer computer(1);
  apply(computer, curve);
  FilterRig rig(computer, 1);
  const auto state_after = [&](double level, int samples) {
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
  EXPECT_EQ(state_after(-45, 1), State::open);     // back above T - H during the hold
}

TEST(GainComputerFilter, HoldKeepsTheGainFromWhenTheLevelFellBelow)
{
  // Knee 0 and ratio 2: open at -40 with the curve at -46 the gain at -45
  // is 0; falling to -70 it holds 0 for the hold, then follows the closed curve.
  Computer computer(1);
  apply(computer, {Mode::gate, -40, 2, 0, -60, 6, 3});
  const Signal gains = run_filter(computer, {-30, -45, -70, -70, -70, -70, -70});
  EXPECT_EQ(gains, (Signal{0, 0, 0, 0, 0, -30, -30}));
}

TEST(GainComputerFilter, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const std::vector<Signal> inputs{levels(12000, 2), levels(12000, 3)};
  for (const Curve& curve : curves())
  {
    const auto render = [&](const std::vector<int64_t>& sizes) {
      Computer computer(2);
      apply(computer, curve);
      return run_filter(computer, inputs, sizes);
    };
    const auto whole = render({12000});
    for (const auto& sizes : block_splits())
    {
      EXPECT_EQ(render(sizes), whole);
    }
  }
}

TEST(GainComputerFilter, BadSettingsAreRefusedAndKept)
{
  Computer computer(1);
  apply(computer, {Mode::gate, -40, 2, 0, -60});
  const double nan = std::nan("");
  EXPECT_EQ(message_of<std::out_of_range>([&] { computer.set_threshold(nan); }), "Threshold must be a finite level");
  EXPECT_EQ(message_of<std::out_of_range>([&] { computer.set_ratio(0.99); }), "Ratio must be at least 1");
  EXPECT_EQ(message_of<std::out_of_range>([&] { computer.set_ratio(INFINITY); }), "Ratio must be at least 1");
  EXPECT_EQ(message_of<std::out_of_range>([&] { computer.set_knee(-1); }), "Knee must not be negative");
  EXPECT_EQ(message_of<std::out_of_range>([&] { computer.set_range(0.5); }), "Range must not lie above 0 dB");
  EXPECT_EQ(message_of<std::out_of_range>([&] { computer.set_hysteresis(-0.1); }), "Hysteresis must not be negative");
  EXPECT_EQ(message_of<std::out_of_range>([&] { computer.set_hold(-1); }), "Hold must not be negative");
  EXPECT_EQ(run_filter(computer, {-50.0}), Signal{-10.0});
}
} // namespace
} // namespace Varo::Testing
