/*
 * Allocates a bitmap's pixels and fills them with one value.
 */
#include "ui/core/bitmap.h"

#include <algorithm>
#include <stdexcept>

namespace Varo
{
Bitmap::Bitmap(int width, int height, Pixel fill) : width(width), height(height)
{
  // Checked before the casts below, which would turn a negative size into a huge one.
  if (width < 0 || height < 0)
  {
    throw std::invalid_argument("Bitmap size must not be negative");
  }
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Bitmap::Fill(Pixel pixel)
{
  std::fill(pixels.begin(), pixels.end(), pixel);
}
} // namespace Varo
