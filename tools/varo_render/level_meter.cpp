/*
 * Sums squared input and output samples per channel and, whenever a window fills, turns the sums
 * into one mean power for the timeline and a reduction figure per channel. Windows run on across
 * blocks, so a block may end in the middle of one. Finish must follow the last Add, or a partly
 * filled window is missing from the results.
 */
#include "tools/varo_render/level_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo
{
LevelMeter::LevelMeter(int channels, double sample_rate, double window_seconds)
  : channels(static_cast<std::size_t>(channels)),
    frames_per_window(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(window_seconds * sample_rate)))),
    input_sums(this->channels), output_sums(this->channels)
{
  // Taken from the rounded frame count, not the request: 0.01 s at 11025 Hz is 110 frames, so
  // 0.009977 s.
  levels.window_seconds = static_cast<double>(frames_per_window) / sample_rate;
}

void LevelMeter::Add(std::span<const double> input, std::span<const double> output)
{
  const std::size_t frames = input.size() / channels;
  for (std::size_t frame = 0; frame < frames; ++frame)
  {
    for (std::size_t channel = 0; channel < channels; ++channel)
    {
      const double in = input[frame * channels + channel];
      const double out = output[frame * channels + channel];
      input_sums[channel] += in * in;
      output_sums[channel] += out * out;
      peak_in = std::max(peak_in, std::abs(in));
      peak_out = std::max(peak_out, std::abs(out));
    }
    if (++frames_in_window == frames_per_window)
    {
      CloseWindow();
    }
  }
}

void LevelMeter::Finish()
{
  if (frames_in_window > 0)
  {
    CloseWindow();
  }
}

void LevelMeter::CloseWindow()
{
  double input_total = 0;
  double output_total = 0;
  for (std::size_t channel = 0; channel < channels; ++channel)
  {
    if (input_sums[channel] > 0)
    {
      const double ratio = output_sums[channel] / input_sums[channel];
      // A quarter of the power gives about 6.02 dB; an output of pure silence gives infinity,
      // without taking the logarithm of zero.
      reduction.Add(ratio > 0 ? -10 * std::log10(ratio) : std::numeric_limits<double>::infinity());
    }
    input_total += input_sums[channel];
    output_total += output_sums[channel];
    input_sums[channel] = 0;
    output_sums[channel] = 0;
  }
  const double samples = static_cast<double>(frames_in_window * channels);
  levels.input_power.push_back(input_total / samples);
  levels.output_power.push_back(output_total / samples);
  frames_in_window = 0;
}
} // namespace Varo
