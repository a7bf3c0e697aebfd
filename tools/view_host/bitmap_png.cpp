/*
 * Writes a bitmap as an RGB PNG through libpng's simplified API, copying the colour channels into
 * a byte buffer first; alpha is not written.
 */
#include "tools/view_host/bitmap_png.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace Varo
{
bool SaveBitmapPng(const Bitmap& picture, const std::string& path)
{
  std::vector<std::uint8_t> samples;
  for (const Pixel pixel : picture.Pixels())
  {
    samples.push_back(static_cast<std::uint8_t>(RedOf(pixel)));
    samples.push_back(static_cast<std::uint8_t>(GreenOf(pixel)));
    samples.push_back(static_cast<std::uint8_t>(BlueOf(pixel)));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width());
  image.height = static_cast<png_uint_32>(picture.Height());
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 means rows packed end to end, three bytes a pixel, matching the order the
  // loop pushed them.
  const bool written = png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}
} // namespace Varo
