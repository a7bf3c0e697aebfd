/*
 * Copies or blends a rectangle of one bitmap onto another without scaling. Blit first cuts the
 * area down to pixels that exist on both sides, then works row by row with no further bounds
 * checks, and the helpers combine single pixels by a coverage from 0 to 255.
 */
#include "ui/core/blit.h"

#include <algorithm>
#include <cstdint>

namespace Varo
{
namespace
{
// d + (s - d) * coverage / 255, rounded to nearest; exact in integers.
std::uint32_t Mix(std::uint32_t source, std::uint32_t destination, std::uint32_t coverage)
{
  // Coverage 255 returns the source exactly and 0 the destination; 200 over 100 at 128 gives 150.
  return (source * coverage + destination * (255 - coverage) + 127) / 255;
}

Pixel Over(Pixel source, Pixel destination, std::uint32_t coverage)
{
  // The result's alpha is the coverage laid over the destination's alpha.
  return PackPixel(Mix(255, AlphaOf(destination), coverage), Mix(RedOf(source), RedOf(destination), coverage),
                   Mix(GreenOf(source), GreenOf(destination), coverage),
                   Mix(BlueOf(source), BlueOf(destination), coverage));
}

// Unlike Over, this moves the alpha towards the source's own alpha, as copying at partial weight
// requires.
Pixel Mixed(Pixel source, Pixel destination, std::uint32_t coverage)
{
  return PackPixel(
    Mix(AlphaOf(source), AlphaOf(destination), coverage), Mix(RedOf(source), RedOf(destination), coverage),
    Mix(GreenOf(source), GreenOf(destination), coverage), Mix(BlueOf(source), BlueOf(destination), coverage));
}

std::uint32_t Scaled(std::uint32_t value, double weight)
{
  return static_cast<std::uint32_t>(static_cast<double>(value) * weight + 0.5);
}
} // namespace

void Blit(Bitmap& destination, const Rect& destination_area, const Bitmap& source, int source_left, int source_top,
          const Rect& clip, const Blend& blend)
{
  // Adding the offset to a destination coordinate gives the source coordinate. With a destination
  // top of 20 and source_top 64, offset_y is 44, so an image 128 rows high covers destination rows
  // -44 to 84.
  const int offset_x = source_left - destination_area.left;
  const int offset_y = source_top - destination_area.top;
  const Rect source_in_destination{-offset_x, -offset_y, source.Width() - offset_x, source.Height() - offset_y};
  const Rect area =
    destination_area.Intersection(clip).Intersection(destination.Bounds()).Intersection(source_in_destination);
  if (area.IsEmpty())
  {
    return;
  }

  // Written so that a NaN weight becomes 0.
  const double weight = blend.weight > 0 ? std::min(blend.weight, 1.0) : 0.0;
  const std::uint32_t copy_coverage = Scaled(255, weight);
  for (int y = area.top; y < area.bottom; ++y)
  {
    const Pixel* from = source.Row(y + offset_y) + (area.left + offset_x);
    Pixel* to = destination.Row(y) + area.left;
    const int count = area.Width();
    if (blend.method == BlendMethod::copy)
    {
      if (copy_coverage == 255)
      {
        std::copy(from, from + count, to);
        continue;
      }
      for (int i = 0; i < count; ++i)
      {
        to[i] = Mixed(from[i], to[i], copy_coverage);
      }
      continue;
    }
    for (int i = 0; i < count; ++i)
    {
      // At full weight the source alpha is used directly, sparing a floating-point scaling for
      // each pixel.
      const std::uint32_t coverage = weight == 1.0 ? AlphaOf(from[i]) : Scaled(AlphaOf(from[i]), weight);
      to[i] = Over(from[i], to[i], coverage);
    }
  }
}
} // namespace Varo
