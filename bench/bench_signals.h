#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace Varo::Bench
{
// Uniform noise of the given peak, the same on every run.
inline std::vector<double> Noise(size_t frames, double peak = 0.5, unsigned seed = 3)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-peak, peak);
  std::vector<double> signal(frames);
  for (double& sample : signal)
  {
    sample = uniform(random);
  }
  return signal;
}
} // namespace Varo::Bench
