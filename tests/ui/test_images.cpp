/*
 * Computes test pictures from pixel coordinates alone, so expected results can be worked out again
 * without image files. MakeKnobStrip hides a frame number in each centre pixel, and PaintedFrame
 * reads it back from the same offset.
 */
#include "ui/test_images.h"

#include <cmath>

namespace Varo::Testing
{
Bitmap MakeBackground(int width, int height)
{
  Bitmap background(width, height);
  for (int y = 0; y < height; ++y)
  {
    for (int x = 0; x < width; ++x)
    {
      background.Set(x, y,
                     PackPixel(255, static_cast<std::uint32_t>(x * 7 % 256), static_cast<std::uint32_t>(y * 13 % 256),
                               static_cast<std::uint32_t>((x + 3 * y) % 256)));
    }
  }
  return background;
}

Bitmap MakeKnobStrip(int frame_size, int frames)
{
  Bitmap strip(frame_size, frame_size * frames);
  for (int frame = 1; frame <= frames; ++frame)
  {
    for (int y = 0; y < frame_size; ++y)
    {
      for (int x = 0; x < frame_size; ++x)
      {
        // Only alpha wraps at 256; at the default sizes the colours stay within a byte, with red
        // reaching 215 and blue 210.
        const auto alpha = static_cast<std::uint32_t>((x * 6 + y * 17 + frame * 11) % 256);
        strip.Set(x, (frame - 1) * frame_size + y,
                  PackPixel(alpha, static_cast<std::uint32_t>(frame * 5), static_cast<std::uint32_t>(255 - x * 3),
                            static_cast<std::uint32_t>(y * 5)));
      }
    }
    const int centre = frame_size / 2;
    // Set after the loops, or the pattern would overwrite it. Frame 7 of size 43 gets its mark at
    // x 21, y 279.
    strip.Set(centre, (frame - 1) * frame_size + centre, PackPixel(255, static_cast<std::uint32_t>(frame), 0, 0));
  }
  return strip;
}

int PaintedFrame(const Bitmap& surface, int left, int top, int frame_size)
{
  const int centre = frame_size / 2;
  return static_cast<int>(RedOf(surface.At(left + centre, top + centre)));
}

Pixel SourceOver(Pixel source, Pixel destination)
{
  // Alpha 128 gives coverage 0.502, so red 200 over red 100 becomes 150.
  const double coverage = AlphaOf(source) / 255.0;
  const auto channel = [coverage](std::uint32_t over, std::uint32_t under)
  { return static_cast<std::uint32_t>(std::lround(over * coverage + under * (1.0 - coverage))); };
  return PackPixel(channel(255, AlphaOf(destination)), channel(RedOf(source), RedOf(destination)),
                   channel(GreenOf(source), GreenOf(destination)), channel(BlueOf(source), BlueOf(destination)));
}
} // namespace Varo::Testing
