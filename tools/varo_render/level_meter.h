#pragma once

#include <cstddef>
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

// Measures a render as it runs, from interleaved input and output blocks.
class LevelMeter
{
public:
  LevelMeter(int channels, double sample_rate, double window_seconds = 0.01);

  // `input` and `output` hold the same whole frames.
  void Add(std::span<const double> input, std::span<const double> output);
  // Closes the last, shorter window.
  void Finish();

  const Timeline& timeline() const { return levels; }
  double input_peak() const { return peak_in; }
  double output_peak() const { return peak_out; }
  // The largest ratio of input to output power in a window of one channel, in
  // dB; infinite when a channel was silenced; 0 when nothing was turned down.
  double max_reduction_db() const { return reduction; }

private:
  void CloseWindow();

  std::size_t channels;
  std::size_t window_frames;
  std::size_t frames_in_window = 0;
  std::vector<double> input_sums;
  std::vector<double> output_sums;
  Timeline levels;
  double peak_in = 0;
  double peak_out = 0;
  double reduction = 0;
};
} // namespace Varo
