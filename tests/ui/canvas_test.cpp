/*
 * Draws simple shapes with Canvas, in white on black, and compares the coverage read back from the
 * pixels with areas known from geometry. Target has to come before any drawing, as it sets both
 * the bitmap and the clip; one canvas may be pointed at several bitmaps in turn. Further tests
 * cover the blend arithmetic, the text table behind the glyphs, and the promise that repeated
 * drawing allocates no memory.
 */
#include "support/allocation_counter.h"

#include "ui/core/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace Varo::Testing
{
namespace
{
constexpr Pixel black = 0xFF000000u;
constexpr Pixel white = 0xFFFFFFFFu;

// The part of each pixel inside a shape, found by brute force: 64 × 64 point
// samples per pixel.
double ReferenceCoverage(const std::function<bool(double, double)>& inside, int x, int y)
{
  // The samples sit at the centres of a 64 by 64 grid, so the result moves in steps of 1/4096, far
  // finer than the 1/255 a pixel can show.
  constexpr int samples = 64;
  int hits = 0;
  for (int row = 0; row < samples; ++row)
  {
    for (int column = 0; column < samples; ++column)
    {
      hits += inside(x + (column + 0.5) / samples, y + (row + 0.5) / samples) ? 1 : 0;
    }
  }
  return static_cast<double>(hits) / (samples * samples);
}

// Reads coverage from the red channel. This holds only for a colour with full red drawn over
// black, such as white or pure red.
double Shown(const Bitmap& bitmap, int x, int y)
{
  return RedOf(bitmap.At(x, y)) / 255.0;
}

// The sum over the bitmap is the drawn area in square pixels, whatever way the edges are spread
// over their pixels.
double TotalCoverage(const Bitmap& bitmap)
{
  double total = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
  {
    for (int x = 0; x < bitmap.Width(); ++x)
    {
      total += Shown(bitmap, x, y);
    }
  }
  return total;
}

TEST(CanvasFill, CoversARectangleWithFractionalEdgesByItsArea)
{
  Bitmap bitmap(40, 30, black);
  Canvas canvas;
  canvas.Target(bitmap, bitmap.Bounds());
  Path path;
  path.AddRectangle(10.25f, 5.5f, 20.75f, 15.125f);
  canvas.Fill(path, white);
  for (int y = 0; y < bitmap.Height(); ++y)
  {
    for (int x = 0; x < bitmap.Width(); ++x)
    {
      // The overlap of the pixel with the rectangle along one axis, or 0 where they miss. Pixel
      // (10, 5) is covered 0.75 wide and 0.5 high, so it must show 0.375.
      const double width = std::max(0.0, std::min(x + 1.0, 20.75) - std::max(x + 0.0, 10.25));
      const double height = std::max(0.0, std::min(y + 1.0, 15.125) - std::max(y + 0.0, 5.5));
      EXPECT_NEAR(Shown(bitmap, x, y), width * height, 1.0 / 255) << x << ", " << y;
    }
  }
}

TEST(CanvasFill, CoversACircleByItsAreaPixelByPixel)
{
  Bitmap bitmap(100, 90, black);
  Canvas canvas;
  canvas.Target(bitmap, bitmap.Bounds());
  Path path;
  constexpr double cx = 50.4;
  constexpr double cy = 40.7;
  constexpr double radius = 20.3;
  path.AddCircle(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(radius));
  canvas.Fill(path, white);
  const auto inside = [](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius; };
  // The window goes a few pixels beyond the circle, which spans about 30 to 71 across and 20 to 61
  // down. Paint farther out would show in the total below, which may be off by 1%, some 13 of 1295
  // pixels.
  for (int y = 15; y < 70; ++y)
  {
    for (int x = 25; x < 76; ++x)
    {
      // The polygon's chords lie within a quarter pixel of the circle, and
      // each pixel row is sampled at 16 heights.
      EXPECT_NEAR(Shown(bitmap, x, y), ReferenceCoverage(inside, x, y), 0.1) << x << ", " << y;
    }
  }
  EXPECT_NEAR(TotalCoverage(bitmap), std::numbers::pi * radius * radius, 0.01 * std::numbers::pi * radius * radius);
}

TEST(CanvasFill, FillRulesDifferOnlyWhereShapesOverlap)
{
  Path path;
  // Both rectangles are added the same way and so wind in the same direction. Pixel (10, 10) lies
  // inside both: its winding number of 2 is not zero, which fills it, but is even, which leaves a
  // hole.
  path.AddRectangle(2, 2, 18, 18);
  path.AddRectangle(6, 6, 14, 14);
  Bitmap non_zero(20, 20, black);
  Bitmap even_odd(20, 20, black);
  Canvas canvas;
  canvas.Target(non_zero, non_zero.Bounds());
  canvas.Fill(path, white, FillRule::non_zero);
  canvas.Target(even_odd, even_odd.Bounds());
  canvas.Fill(path, white, FillRule::even_odd);
  EXPECT_EQ(non_zero.At(10, 10), white);
  EXPECT_EQ(even_odd.At(10, 10), black);
  EXPECT_EQ(non_zero.At(3, 3), white);
  EXPECT_EQ(even_odd.At(3, 3), white);
  EXPECT_EQ(non_zero.At(0, 0), black);
}

TEST(CanvasFill, TouchesNothingOutsideTheClipAndDrawsTheSameInside)
{
  Path path;
  path.AddCircle(20, 20, 15);
  Bitmap whole(40, 40, black);
  Bitmap clipped(40, 40, black);
  Canvas canvas;
  canvas.Target(whole, whole.Bounds());
  canvas.Fill(path, white);
  // The clip cuts through the circle, which spans 5 to 35. The outline to the left of column 13 is
  // not drawn but still decides what is inside, so dropping it would change the pixels within the
  // clip.
  const Rect clip{13, 7, 29, 22};
  canvas.Target(clipped, clip);
  canvas.Fill(path, white);
  for (int y = 0; y < 40; ++y)
  {
    for (int x = 0; x < 40; ++x)
    {
      EXPECT_EQ(clipped.At(x, y), clip.Contains(x, y) ? whole.At(x, y) : black) << x << ", " << y;
    }
  }
}

TEST(CanvasFill, IgnoresShapesOutsideTheSurface)
{
  Bitmap bitmap(10, 10, black);
  Canvas canvas;
  canvas.Target(bitmap, bitmap.Bounds());
  Path path;
  path.AddRectangle(-50, -50, -10, 5);
  // 3e9 is beyond the largest 32-bit int, so the coordinates must be limited before they become
  // pixel numbers. The rows of both rectangles do meet the surface; only their columns miss it.
  path.AddRectangle(3e9f, 2, 4e9f, 8);
  canvas.Fill(path, white);
  EXPECT_EQ(TotalCoverage(bitmap), 0.0);
}

TEST(CanvasBlend, LaysAColourOverThePixelByCoverageTimesAlpha)
{
  EXPECT_EQ(BlendOver(0xFF000000u, 0xFFFFFFFFu, 255), 0xFFFFFFFFu);
  // Adding 127 before dividing by 255 rounds to the nearest level. Red is (32640 + 4064 + 127) /
  // 255 = 144, green (8128 + 127) / 255 = 32.
  EXPECT_EQ(BlendOver(0xFF204060u, 0x80FF0000u, 255),
            PackPixel(255, (255 * 128 + 0x20 * 127 + 127) / 255, (0x40 * 127 + 127) / 255, (0x60 * 127 + 127) / 255));
  EXPECT_EQ(BlendOver(0xFF204060u, 0xFFFF0000u, 0), 0xFF204060u);
  // Half coverage of an opaque colour equals full coverage at half alpha.
  EXPECT_EQ(BlendOver(0xFF102030u, 0xFFF0E0D0u, 128), BlendOver(0xFF102030u, 0x80F0E0D0u, 255));
}

struct StrokeCase
{
  const char* name;
  float width;
  // What the join adds outside the corner of a right-angled turn.
  double join_area;
};

class CanvasStroke : public ::testing::TestWithParam<StrokeCase>
{
};

TEST_P(CanvasStroke, CoversItsLengthTimesItsWidthAndTheJoin)
{
  const float width = GetParam().width;
  Bitmap bitmap(70, 50, black);
  Canvas canvas;
  canvas.Target(bitmap, bitmap.Bounds());
  Path path;
  path.MoveTo(10, 10);
  path.LineTo(50, 10);
  path.LineTo(50, 40);
  canvas.Stroke(path, width, white);
  // Two legs of 40 and 30 with flat ends, overlapping in a square of half
  // the width inside the corner.
  const double half = width / 2.0;
  // For width 6 this is 240 + 180 - 9 + 7.07, about 418. Counting the overlap twice or leaving out
  // the join would miss by far more than the 0.2% allowed.
  const double expected = width * 40 + width * 30 - half * half + GetParam().join_area;
  EXPECT_NEAR(TotalCoverage(bitmap), expected, 0.002 * expected);
  EXPECT_EQ(bitmap.At(30, 10), white);
  // The stroke starts flat at x = 10, so a round or square cap would colour pixel 9.
  EXPECT_EQ(bitmap.At(9, 10), black);
  EXPECT_EQ(bitmap.At(30, static_cast<int>(10 + width / 2 + 1)), black);
}

INSTANTIATE_TEST_SUITE_P(Joins, CanvasStroke,
                         ::testing::Values(StrokeCase{"Thin", 2, std::numbers::pi / 4},
                                           StrokeCase{"Wide", 6, std::numbers::pi * 9 / 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// An arc's stroke is the ring between its inner and outer circles: the
// gentle turns of its chords leave no gaps, whatever their joins.
TEST(CanvasStrokeArc, CoversTheRingBetweenItsEdges)
{
  Bitmap bitmap(60, 40, black);
  Canvas canvas;
  canvas.Target(bitmap, bitmap.Bounds());
  Path path;
  // The upper half of a circle, with no MoveTo before it, so the arc itself starts the path. A
  // width of 4 reaches 2 to either side of radius 20, which gives the edges 18 and 22.
  path.ArcTo(30, 30, 20, std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
  canvas.Stroke(path, 4, white);
  const double ring = std::numbers::pi * (22.0 * 22.0 - 18.0 * 18.0) / 2;
  EXPECT_NEAR(TotalCoverage(bitmap), ring, 0.005 * ring);
}

TEST(CanvasFillRectangle, FillsWholePixelsInsideTheClip)
{
  Bitmap bitmap(10, 10, black);
  Canvas canvas;
  canvas.Target(bitmap, Rect{0, 0, 5, 10});
  // The right and bottom edges are exclusive. The rectangle would fill columns 2 to 7, but the
  // clip ends after column 4.
  canvas.FillRectangle({2, 2, 8, 4}, white);
  EXPECT_EQ(bitmap.At(4, 3), white);
  EXPECT_EQ(bitmap.At(5, 3), black);
  EXPECT_EQ(bitmap.At(1, 3), black);
}

TEST(CanvasFillColumn, CoversTheEndPixelsByTheirPartInside)
{
  Bitmap bitmap(4, 10, black);
  Canvas canvas;
  canvas.Target(bitmap, Rect{0, 0, 4, 8});
  // From 2.25 down to 9.5 in column 1. Row 2 is covered from 2.25 to 3, hence 0.75. The lower end
  // is cut by the clip, so row 7 is full, not partial.
  canvas.FillColumn(1, 2.25f, 9.5f, white);
  EXPECT_EQ(bitmap.At(1, 1), black);
  EXPECT_NEAR(Shown(bitmap, 1, 2), 0.75, 1.0 / 255);
  EXPECT_EQ(bitmap.At(1, 5), white);
  EXPECT_EQ(bitmap.At(1, 7), white);
  // Below the clip.
  EXPECT_EQ(bitmap.At(1, 8), black);
  EXPECT_EQ(bitmap.At(0, 5), black);
  EXPECT_EQ(bitmap.At(2, 5), black);
}

TEST(CanvasText, PlacesEachGlyphFromItsPenPositionAndBearing)
{
  // Glyph 'A': a 2 × 3 block, 1 right of and 3 above the pen; 'B': a 1 × 1
  // dot on the baseline. Advances 4.5 and 2 pixels.
  Bitmap image(3, 3, 0xFF000000u);
  for (int y = 0; y < 3; ++y)
  {
    image.Set(0, y, 0xFFFFFFFFu);
    image.Set(1, y, 0xFFFFFFFFu);
  }
  // This pixel is the dot of 'B'; the table below finds it at column 2, row 2.
  image.Set(2, 2, 0xFFFFFFFFu);
  // A glyph line gives the character code, then left, top, width and height in the image, the two
  // bearings and the advance in 64ths of a pixel: 288 / 64 = 4.5 and 128 / 64 = 2.
  const auto atlas = GlyphAtlas::Make(std::move(image), "font test 100 640 128\n"
                                                        "glyph 65 0 0 2 3 1 3 288\n"
                                                        "glyph 66 2 2 1 1 0 1 128\n");
  ASSERT_NE(atlas, nullptr);
  const GlyphFont* font = atlas->Font("test", 100);
  ASSERT_NE(font, nullptr);
  // 4.5 + 4.5 + 2: the advances are added up unrounded, and rounding is left to the placing of
  // each glyph.
  EXPECT_FLOAT_EQ(font->Measure("AAB"), 11.0f);

  Bitmap bitmap(20, 10, black);
  Canvas canvas;
  canvas.Target(bitmap, bitmap.Bounds());
  canvas.DrawText(*font, "AB", 2, 6, 0xFFFF0000u);
  // 'A' from x 3 to 5, rows 3 to 5; the pen then stands at 6.5, rounded to 7 for 'B'.
  EXPECT_EQ(bitmap.At(3, 3), 0xFFFF0000u);
  EXPECT_EQ(bitmap.At(4, 5), 0xFFFF0000u);
  EXPECT_EQ(bitmap.At(5, 5), black);
  EXPECT_EQ(bitmap.At(7, 5), 0xFFFF0000u);
  // Six pixels of 'A' and one of 'B'. The red text works with TotalCoverage because its red
  // channel is full.
  EXPECT_EQ(TotalCoverage(bitmap), 7.0);

  Bitmap right(20, 10, black);
  canvas.Target(right, right.Bounds());
  // Right alignment ends the text at x = 10, so the pen starts its advance of 2 earlier, at 8.
  canvas.DrawText(*font, "B", 10, 6, 0xFFFF0000u, TextAlign::right);
  EXPECT_EQ(right.At(8, 5), 0xFFFF0000u);
}

TEST(GlyphAtlasTable, RefusesGlyphsOutsideTheImageAndLinesItDoesNotKnow)
{
  // The glyph starts at column 2 and is 3 wide, so it would end at 5 in an image 4 wide. The next
  // table has a glyph before any font, the third an unknown word. The last is accepted: a comment
  // line, a code beyond ASCII, and a glyph that fills the image exactly.
  EXPECT_EQ(GlyphAtlas::Make(Bitmap(4, 4), "font a 100 1 1\nglyph 65 2 2 3 1 0 0 64\n"), nullptr);
  EXPECT_EQ(GlyphAtlas::Make(Bitmap(4, 4), "glyph 65 0 0 1 1 0 0 64\n"), nullptr);
  EXPECT_EQ(GlyphAtlas::Make(Bitmap(4, 4), "font a 100 1 1\nkern 65 66 3\n"), nullptr);
  EXPECT_NE(GlyphAtlas::Make(Bitmap(4, 4), "# comment\nfont a 100 1 1\nglyph 8734 0 0 4 4 0 0 64\n"), nullptr);
}

TEST(CanvasScratch, AllocatesNothingOnceItHasDrawnItsLargestShape)
{
  Bitmap bitmap(200, 100, black);
  Canvas canvas;
  Path path;
  // The path and the canvas live outside the lambda, so the memory they gained in the first
  // drawing is still there for the next. Clear must keep the path's storage for this to hold.
  const auto draw = [&](float shift)
  {
    path.Clear();
    path.AddRoundedRectangle(5 + shift, 5, 190, 95, 12);
    path.MoveTo(8, 50);
    for (int step = 0; step < 100; ++step)
    {
      const auto at = static_cast<float>(step);
      path.LineTo(10 + 1.8f * at, 50 + 30 * std::sin(0.2f * at + shift));
    }
    canvas.Target(bitmap, bitmap.Bounds());
    canvas.Fill(path, 0x80FFFFFFu, FillRule::even_odd);
    canvas.Stroke(path, 1.5f, white, true);
  };
  draw(0);
  // Created only after the first drawing, which is allowed to allocate. The later frames have the
  // same number of points and are just shifted by up to 0.9 pixels, so the buffers should already
  // be large enough.
  const AllocationCounter counter;
  for (int frame = 1; frame < 10; ++frame)
  {
    draw(static_cast<float>(frame) * 0.1f);
  }
  EXPECT_EQ(counter.count(), 0u);
}
} // namespace
} // namespace Varo::Testing
