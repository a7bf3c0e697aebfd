#pragma once

#include "tools/varo_render/reduction_statistics.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Varo
{
// Levels of a render over consecutive short windows: the mean square of the
// input and of the output, over all channels.
struct Timeline
{
  double window_seconds = 0;
  std::vector<double> input_power;
  std::vector<double> output_power;
};

// Measures a render as it runs, from interleaved input and output blocks of
// the same frames, the output lined up with the input.
class LevelMeter
{
public:
  LevelMeter(int channels, double sample_rate, double window_seconds = 0.01);

  void Add(std::span<const double> input, std::span<const double> output);
  // Closes the last, shorter window.
  void Finish();

  std::size_t window_frames() const { return frames_per_window; }
  const Timeline& timeline() const { return levels; }
  double input_peak() const { return peak_in; }
  double output_peak() const { return peak_out; }
  // The reduction of each channel in each window whose input was not silent:
  // the ratio of input to output power.
  const ReductionStatistics& measured_reduction() const { return reduction; }

private:
  void CloseWindow();

  std::size_t channels;
  std::size_t frames_per_window;
  std::size_t frames_in_window = 0;
  std::vector<double> input_sums;
  std::vector<double> output_sums;
  Timeline levels;
  double peak_in = 0;
  double peak_out = 0;
  ReductionStatistics reduction;
};
} // namespace Varo
