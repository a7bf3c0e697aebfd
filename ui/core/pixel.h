#pragma once

#include <cstdint>

namespace Varo
{
// Pixels are 32-bit words 0xAARRGGBB with straight (not premultiplied) alpha.
// Kept as whole words rather than byte quadruples so the layout does not
// depend on the machine's byte order.
using Pixel = std::uint32_t;

constexpr Pixel PackPixel(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
  return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

constexpr std::uint32_t AlphaOf(Pixel pixel)
{
  return pixel >> 24;
}
constexpr std::uint32_t RedOf(Pixel pixel)
{
  return (pixel >> 16) & 0xFF;
}
constexpr std::uint32_t GreenOf(Pixel pixel)
{
  return (pixel >> 8) & 0xFF;
}
constexpr std::uint32_t BlueOf(Pixel pixel)
{
  return pixel & 0xFF;
}
} // namespace Varo
