#pragma once

#include "ui/core/pixel.h"
#include "ui/core/rect.h"

#include <span>
#include <vector>

namespace Varo
{
// A 32-bit image, row-major and top-down, rows packed without padding. Serves
// both for decoded images and for the editor's off-screen drawing surface.
class Bitmap
{
public:
  Bitmap() = default;
  Bitmap(int width, int height, Pixel fill = 0);

  int Width() const { return width; }
  int Height() const { return height; }
  Rect Bounds() const { return {0, 0, width, height}; }

  Pixel At(int x, int y) const { return pixels[Offset(x, y)]; }
  void Set(int x, int y, Pixel pixel) { pixels[Offset(x, y)] = pixel; }

  Pixel* Row(int y) { return pixels.data() + Offset(0, y); }
  const Pixel* Row(int y) const { return pixels.data() + Offset(0, y); }

  std::span<Pixel> Pixels() { return pixels; }
  std::span<const Pixel> Pixels() const { return pixels; }

  void Fill(Pixel pixel);

private:
  std::size_t Offset(int x, int y) const
  {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }

  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;
};
} // namespace Varo
