#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Varo
{
// The stretches of a signal that are digital silence, every sample of every
// channel exactly zero, for at least a shortest time: where a gate keyed by
// that signal has nothing to open for. Fed block by block.
class DigitalSilence
{
public:
  static constexpr double shortest_seconds = 0.01;

  DigitalSilence(std::size_t channels, double sample_rate);

  // The next frames, interleaved.
  void Add(std::span<const double> frames);
  // The stretches so far, in seconds from the first frame: [start, end).
  std::vector<std::pair<double, double>> stretches() const;

private:
  std::size_t channels;
  double sample_rate;
  std::int64_t shortest;
  std::int64_t added = 0;
  // Where the present run of silent frames began; `added` when there is none.
  std::int64_t run_start = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> closed;
};
} // namespace Varo
