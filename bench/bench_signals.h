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

// The same noise in the sample type a process call takes.
template <typename Sample>
std::vector<Sample> NoiseOf(size_t frames, double peak = 0.5, unsigned seed = 3)
{
  const std::vector<double> noise = Noise(frames, peak, seed);
  return std::vector<Sample>(noise.begin(), noise.end());
}
} // namespace Varo::Bench
