#pragma once

#include "ui/core/bitmap.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace Varo::Testing
{
// A PNG to be written exactly as described, so that decoding can be checked
// for every colour type, depth and interlacing.
struct PngImage
{
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int color_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  bool interlaced = false;
  // Rows of samples in PNG order, each padded to a whole byte.
  std::vector<std::uint8_t> samples;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> palette_alpha;
};

std::vector<std::uint8_t> WritePng(const PngImage& image);

// An 8-bit PNG of a bitmap, RGBA or (dropping alpha) RGB.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, bool with_alpha);
} // namespace Varo::Testing
