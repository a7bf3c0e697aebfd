#include "dsp/gate_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Varo::Testing
{
namespace
{
struct Point
{
  double ratio;
  double knee;
  double range;
  bool duck;
  double threshold; // in force: T closed or idle, T - H open or ducking
  double level;
  double gain;
};

// Worked by hand from the curve's pieces.
TEST(GateCurve, GainsAtLevelsKneesRatiosAndBothThresholdsInForce)
{
  const std::vector<Point> points{
    // Hard knee, ratio 2, at T = -40 and at T - H = -46.
    {2, 0, -60, false, -40, -30, 0},
    {2, 0, -60, false, -40, -40, 0},
    {2, 0, -60, false, -40, -50, -10},
    {2, 0, -60, false, -40, -120, -60},
    {2, 0, -60, false, -46, -45, 0},
    {2, 0, -60, false, -46, -50, -4},
    // A 12 dB knee below -40 at ratio 4: -3 d^2 / 24 within it, 3 (L + 40 + 6) beyond.
    {4, 12, -80, false, -40, -39, 0},
    {4, 12, -80, false, -40, -40, 0},
    {4, 12, -80, false, -40, -46, -4.5},
    {4, 12, -80, false, -40, -52, -18},
    {4, 12, -80, false, -40, -60, -42},
    {4, 12, -80, false, -46, -52, -4.5},
    // The defaults: ratio 100, knee 6, range -40 reach the range 1.35 dB below Tf.
    {100, 6, -40, false, -40, -40, 0},
    {100, 6, -40, false, -40, -41, -8.25},
    {100, 6, -40, false, -40, -42, -33},
    {100, 6, -40, false, -40, -43, -40},
    {100, 6, -40, false, -37, -38, -8.25},
    // Ratio 1 never attenuates.
    {1, 6, -40, false, -40, -200, 0},
    // The ducker mirrored around Tf: 0 at and below, the knee above.
    {4, 12, -80, true, -40, -41, 0},
    {4, 12, -80, true, -40, -40, 0},
    {4, 12, -80, true, -40, -34, -4.5},
    {4, 12, -80, true, -40, -28, -18},
    {4, 12, -80, true, -40, -20, -42},
    {4, 12, -80, true, -43, -37, -4.5},
    {3, 0, -30, true, -40, -30, -20},
    {3, 0, -30, true, -40, -20, -30},
    {1, 6, -40, true, -40, 100, 0},
  };
  for (const Point& p : points)
  {
    SCOPED_TRACE(testing::Message() << (p.duck ? "duck" : "gate") << " R " << p.ratio << " K " << p.knee << " G "
                                    << p.range << " Tf " << p.threshold << " at " << p.level);
    const GateCurve<double> curve(p.ratio, p.knee, p.range, p.duck);
    EXPECT_NEAR(curve.gain(p.level, p.threshold), p.gain, 1e-12);
  }
}

TEST(GateCurve, IsExactlyZeroOnTheOpenSideAndContinuousWithItsSlopeAcrossTheKnee)
{
  for (const bool duck : {false, true})
  {
    for (const double knee : {0.0, 0.5, 6.0, 24.0})
    {
      SCOPED_TRACE(testing::Message() << (duck ? "duck" : "gate") << " K " << knee);
      const GateCurve<double> curve(8, knee, -100, duck);
      const double sign = duck ? -1 : 1;
      for (double d = 0; d <= 30; d += 0.25)
      {
        EXPECT_EQ(curve.gain(-40 + sign * d, -40), 0.0);
      }
      // Both ends of the knee meet their neighbours.
      const double eps = 1e-7;
      for (const double edge : {0.0, knee})
      {
        const double inside = curve.gain(-40 - sign * (edge - eps), -40);
        const double outside = curve.gain(-40 - sign * (edge + eps), -40);
        EXPECT_NEAR(inside, outside, 1e-5);
      }
    }
  }
}

TEST(GateCurve, TheDepthToTheRangeIsWhereTheRangeBegins)
{
  for (const double knee : {0.0, 1.0, 6.0, 24.0})
  {
    for (const double ratio : {1.5, 4.0, 100.0})
    {
      SCOPED_TRACE(testing::Message() << "K " << knee << " R " << ratio);
      const GateCurve<double> curve(ratio, knee, -40, false);
      const double depth = curve.depth_to_range();
      EXPECT_NEAR(curve.gain(-depth, 0), -40, 1e-9);
      EXPECT_GT(curve.gain(-depth + 0.01, 0), -40);
    }
  }
  EXPECT_TRUE(std::isinf(GateCurve<double>(1, 6, -40, false).depth_to_range()));
}
} // namespace
} // namespace Varo::Testing
