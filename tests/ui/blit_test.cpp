/*
 * Checks Blit from two sides. The geometry tests copy between patterned bitmaps and compare each
 * destination pixel with a plain rule for where the blit may write, so both a missed pixel and a
 * stray one show. The blend tests use bitmaps of one pixel, against results worked out by hand and
 * against the SourceOver reference over the full range of alpha.
 */
#include "ui/case_name.h"
#include "ui/test_images.h"

#include "ui/core/blit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Varo::Testing
{
namespace
{
using Varo::Testing::PrintTo;

// Fills a bitmap from a linear congruential generator; the unsigned arithmetic wraps at 32 bits by
// definition. With this multiplier and odd increment no value comes twice within a bitmap, so a
// copy that is off by one pixel cannot pass unnoticed. The alpha bits vary too, which gives the
// alpha test partial coverage.
Bitmap Pattern(int width, int height, std::uint32_t seed)
{
  Bitmap bitmap(width, height);
  std::uint32_t state = seed;
  for (Pixel& pixel : bitmap.Pixels())
  {
    state = state * 1664525u + 1013904223u;
    pixel = state;
  }
  return bitmap;
}

struct BlitCase
{
  const char* name;
  Rect destination_area;
  // The source pixel that belongs at the top left of destination_area. It may be negative, and
  // then the first rows and columns of the area have no source.
  int source_left;
  int source_top;
  Rect clip;
};

class BlitGeometry : public ::testing::TestWithParam<BlitCase>
{
protected:
  // Pixel by pixel: is the destination pixel inside everything it must be inside?
  static bool Reached(const BlitCase& blit, const Bitmap& destination, const Bitmap& source, int x, int y)
  {
    // In "Inside" destination (3, 4) takes source (2, 1). In "SourceStartsBeforeIt" column 5 would
    // need source column -3, so the first column written is 8.
    const int source_x = blit.source_left + (x - blit.destination_area.left);
    const int source_y = blit.source_top + (y - blit.destination_area.top);
    return blit.destination_area.Contains(x, y) && blit.clip.Contains(x, y) && destination.Bounds().Contains(x, y) &&
           source.Bounds().Contains(source_x, source_y);
  }

  // Compares against an untouched copy of the destination, so pixels the blit should leave alone
  // are checked as strictly as those it writes. The expected colour is a plain function pointer,
  // to which a lambda without captures converts.
  void Check(const Blend& blend, Pixel (*expected)(Pixel source, Pixel destination))
  {
    const BlitCase& blit = GetParam();
    const Bitmap source = Pattern(20, 15, 7);
    const Bitmap before = Pattern(30, 25, 99);
    Bitmap destination = before;
    Blit(destination, blit.destination_area, source, blit.source_left, blit.source_top, blit.clip, blend);
    for (int y = 0; y < destination.Height(); ++y)
    {
      for (int x = 0; x < destination.Width(); ++x)
      {
        Pixel want = before.At(x, y);
        if (Reached(blit, destination, source, x, y))
        {
          want = expected(source.At(blit.source_left + x - blit.destination_area.left,
                                    blit.source_top + y - blit.destination_area.top),
                          before.At(x, y));
        }
        // Stops at the first wrong pixel; one slip in the clipping could otherwise report up to
        // 750 failures.
        ASSERT_EQ(destination.At(x, y), want) << "at (" << x << ", " << y << ")";
      }
    }
  }
};

TEST_P(BlitGeometry, CopyWritesExactlyTheClippedArea)
{
  Check({BlendMethod::copy, 1.0}, [](Pixel source, Pixel) { return source; });
}

TEST_P(BlitGeometry, AlphaBlendsExactlyTheClippedArea)
{
  Check({BlendMethod::alpha, 1.0}, SourceOver);
}

INSTANTIATE_TEST_SUITE_P(
  Areas, BlitGeometry,
  ::testing::Values(BlitCase{"Inside", {3, 4, 13, 12}, 2, 1, {0, 0, 30, 25}},
                    BlitCase{"ClippedByTheArea", {3, 4, 13, 12}, 2, 1, {5, 0, 9, 10}},
                    BlitCase{"PastTheDestinationTopLeft", {-4, -3, 10, 8}, 0, 0, {-100, -100, 100, 100}},
                    BlitCase{"PastTheDestinationBottomRight", {22, 18, 40, 30}, 1, 2, {0, 0, 30, 25}},
                    BlitCase{"PastTheSourceEdge", {0, 0, 20, 20}, 10, 5, {0, 0, 30, 25}},
                    BlitCase{"SourceStartsBeforeIt", {5, 5, 15, 15}, -3, -2, {0, 0, 30, 25}},
                    BlitCase{"ClipMissesIt", {3, 4, 13, 12}, 2, 1, {14, 0, 30, 25}},
                    BlitCase{"EmptyArea", {3, 4, 3, 12}, 0, 0, {0, 0, 30, 25}}),
  [](const auto& info) { return info.param.name; });

struct BlendCase
{
  const char* name;
  Pixel source;
  Pixel destination;
  Blend blend;
  Pixel expected;
};

class PixelBlend : public ::testing::TestWithParam<BlendCase>
{
};

TEST_P(PixelBlend, GivesTheRoundedMix)
{
  const BlendCase& blend = GetParam();
  Bitmap source(1, 1, blend.source);
  Bitmap destination(1, 1, blend.destination);
  Blit(destination, destination.Bounds(), source, 0, 0, destination.Bounds(), blend.blend);
  EXPECT_EQ(destination.At(0, 0), blend.expected) << std::hex << destination.At(0, 0);
}

// In "HalfOverMixes" alpha 0x80 is 128, so red is 255 * 128 / 255 = 128 and blue 255 * 127 / 255 =
// 127, giving 0xFF80007F. A weight of 0.5 gives the same 128 and 127. Copying mixes the alpha as
// well, so a clear source at half weight leaves 0x7F.
INSTANTIATE_TEST_SUITE_P(
  Pixels, PixelBlend,
  ::testing::Values(BlendCase{"OpaqueOverReplaces", 0xFF102030, 0xFFA0B0C0, {BlendMethod::alpha, 1.0}, 0xFF102030},
                    BlendCase{"ClearOverKeeps", 0x00102030, 0xFFA0B0C0, {BlendMethod::alpha, 1.0}, 0xFFA0B0C0},
                    BlendCase{"HalfOverMixes", 0x80FF0000, 0xFF0000FF, {BlendMethod::alpha, 1.0}, 0xFF80007F},
                    BlendCase{"OverAClearDestination", 0x80FF0000, 0x00000000, {BlendMethod::alpha, 1.0}, 0x80800000},
                    BlendCase{"WeightScalesTheAlpha", 0xFFFF0000, 0xFF0000FF, {BlendMethod::alpha, 0.5}, 0xFF80007F},
                    BlendCase{"CopyKeepsTheSourceAlpha", 0x40102030, 0xFFA0B0C0, {BlendMethod::copy, 1.0}, 0x40102030},
                    BlendCase{"WeightedCopyMixes", 0x00FF0000, 0xFF0000FF, {BlendMethod::copy, 0.5}, 0x7F80007F},
                    BlendCase{"ZeroWeightKeeps", 0xFFFF0000, 0xFF0000FF, {BlendMethod::copy, 0.0}, 0xFF0000FF}),
  [](const auto& info) { return info.param.name; });

TEST(BlitReference, AlphaOverMatchesTheFloatingPointFormulaForEveryCoverage)
{
  for (std::uint32_t alpha = 0; alpha <= 255; ++alpha)
  {
    for (std::uint32_t level : {0u, 1u, 77u, 128u, 200u, 254u, 255u})
    {
      // The three colour channels are given different levels, so swapped channels show up at most
      // of these values.
      const Pixel over = PackPixel(alpha, level, 255 - level, level / 2);
      const Pixel under = PackPixel(255, 255 - level, level, 3);
      Bitmap source(1, 1, over);
      Bitmap destination(1, 1, under);
      Blit(destination, destination.Bounds(), source, 0, 0, destination.Bounds(), {BlendMethod::alpha, 1.0});
      ASSERT_EQ(destination.At(0, 0), SourceOver(over, under)) << "alpha " << alpha << " level " << level;
    }
  }
}
} // namespace
} // namespace Varo::Testing
