/*
 * Pins down the arithmetic that turns a value into a frame and a frame into its place in the
 * image. Frames are numbered from 1, and a strip of n frames has n - 1 steps between its ends. The
 * cases cover rounding, values out of range, images that do not divide evenly, and both directions
 * of stacking.
 */
#include "ui/controls/film_strip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Varo
{
namespace
{
struct FrameCase
{
  double value;
  int frame;
};

class KnobFrame : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(KnobFrame, IsTheNearestOf43Steps)
{
  const Bitmap image(43, 1849);
  EXPECT_EQ(FilmStrip(image, 43).FrameForValue(GetParam().value), GetParam().frame);
}

// With 42 steps, the change from frame 1 to 2 lies at 0.5 / 42, so a billionth to either side
// decides it. Values beyond the range stop at the end frames, and NaN gives frame 1.
INSTANTIATE_TEST_SUITE_P(Values, KnobFrame,
                         ::testing::Values(FrameCase{0.0, 1}, FrameCase{1.0, 43}, FrameCase{0.5, 22},
                                           FrameCase{0.301511, 14}, FrameCase{0.100504, 5}, FrameCase{0.707107, 31},
                                           FrameCase{0.5 / 42 - 1e-9, 1}, FrameCase{0.5 / 42 + 1e-9, 2},
                                           FrameCase{1 - 0.5 / 42 + 1e-9, 43}, FrameCase{-0.01, 1}, FrameCase{-5.0, 1},
                                           FrameCase{1.5, 43}, FrameCase{1e300, 43}, FrameCase{-1e300, 1},
                                           FrameCase{std::numeric_limits<double>::quiet_NaN(), 1}));

TEST(FilmStrip, StackedFramesStartEveryFrameHeightDown)
{
  const Bitmap image(43, 1849);
  const FilmStrip strip(image, 43);
  EXPECT_EQ(strip.FrameWidth(), 43);
  EXPECT_EQ(strip.FrameHeight(), 43);
  for (int frame = 1; frame <= 43; ++frame)
  {
    EXPECT_EQ(strip.FrameOffset(frame), 43 * (frame - 1)) << "frame " << frame;
  }
}

TEST(FilmStrip, UnevenStripsRoundTheFrameStart)
{
  const Bitmap image(10, 100);
  const FilmStrip strip(image, 3);
  EXPECT_EQ(strip.FrameHeight(), 33);
  EXPECT_EQ(strip.FrameOffset(1), 0);
  EXPECT_EQ(strip.FrameOffset(2), 33);
  // The start is rounded from 2 * 100 / 3 = 66.7; two whole frame heights would give 66.
  EXPECT_EQ(strip.FrameOffset(3), 67);
}

TEST(FilmStrip, SideBySideFramesRunAlongTheWidth)
{
  const Bitmap image(120, 30);
  // The last argument lays the frames side by side, so the width is divided by 4 and offsets count
  // columns.
  const FilmStrip strip(image, 4, true);
  EXPECT_EQ(strip.FrameWidth(), 30);
  EXPECT_EQ(strip.FrameHeight(), 30);
  EXPECT_EQ(strip.FrameOffset(3), 60);
  EXPECT_EQ(strip.FrameForValue(1.0), 4);
}

TEST(FilmStrip, ASingleFrameIsAlwaysShown)
{
  const Bitmap image(369, 100);
  const FilmStrip strip(image, 1);
  EXPECT_EQ(strip.FrameHeight(), 100);
  for (const double value : {0.0, 0.5, 1.0})
  {
    EXPECT_EQ(strip.FrameForValue(value), 1);
    EXPECT_EQ(strip.FrameOffset(strip.FrameForValue(value)), 0);
  }
}
} // namespace
} // namespace Varo
