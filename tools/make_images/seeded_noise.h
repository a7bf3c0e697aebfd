#pragma once

#include <cstdint>

namespace Varo
{
// Value noise from an integer hash: the same seed gives the same texture on
// every machine, unlike the standard library's distributions.
class SeededNoise
{
public:
  explicit SeededNoise(uint32_t seed) : seed(seed) {}

  // Uniform in [-1, 1] for one lattice point.
  double lattice(int32_t x, int32_t y) const;

  // Smoothly interpolated noise in [-1, 1] over cells of cell_width x cell_height.
  double smooth(double x, double y, double cell_width, double cell_height) const;

private:
  uint32_t seed;
};
} // namespace Varo
