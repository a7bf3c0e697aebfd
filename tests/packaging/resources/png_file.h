#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Varo::Testing
{
// A PNG file as stored: its header fields and its 8-bit samples, row by row,
// with no conversion of the pixel format.
struct PngFile
{
  uint32_t width = 0;
  uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  int channels = 0;
  std::vector<uint8_t> samples;

  const uint8_t* pixel(uint32_t x, uint32_t y) const
  {
    return samples.data() + (static_cast<size_t>(y) * width + x) * channels;
  }
};

PngFile read_png(const std::string& path);
} // namespace Varo::Testing
