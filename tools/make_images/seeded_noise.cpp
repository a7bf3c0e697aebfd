/*
 * Makes repeatable noise by hashing a seed with whole-number lattice coordinates and blending the
 * four corner values around a point. Neighbouring cells take their shared corners from the same
 * hash, so they meet without a step.
 */
#include "tools/make_images/seeded_noise.h"

#include <cmath>

namespace Varo
{
namespace
{
uint32_t mix(uint32_t value)
{
  value ^= value >> 16;
  value *= 0x7feb352dU;
  value ^= value >> 15;
  value *= 0x846ca68bU;
  value ^= value >> 16;
  return value;
}

double smoothstep(double t)
{
  return t * t * (3 - 2 * t);
}

double lerp(double a, double b, double t)
{
  return a + (b - a) * t;
}
} // namespace

double SeededNoise::lattice(int32_t x, int32_t y) const
{
  const uint32_t hash = mix(mix(seed ^ static_cast<uint32_t>(x)) + static_cast<uint32_t>(y) * 0x9e3779b9U);
  // A hash of 0 gives -1, and the largest, 4294967295, gives 2 - 1 = 1.
  return static_cast<double>(hash) / 2147483647.5 - 1.0;
}

double SeededNoise::smooth(double x, double y, double cell_width, double cell_height) const
{
  const double u = x / cell_width;
  const double v = y / cell_height;
  // A bare cast would round towards zero; floor puts -0.25 in cell -1 with fraction 0.75.
  const double u_floor = std::floor(u);
  const double v_floor = std::floor(v);
  const auto ix = static_cast<int32_t>(u_floor);
  const auto iy = static_cast<int32_t>(v_floor);
  const double tu = smoothstep(u - u_floor);
  const double tv = smoothstep(v - v_floor);
  const double top = lerp(lattice(ix, iy), lattice(ix + 1, iy), tu);
  const double bottom = lerp(lattice(ix, iy + 1), lattice(ix + 1, iy + 1), tu);
  return lerp(top, bottom, tv);
}
} // namespace Varo
