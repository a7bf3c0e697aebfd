/*
 * Makes seeded test signals: tone bursts over faint noise, and pink noise at a chosen RMS level.
 * Each call seeds its own generator, so the same arguments repeat the same samples with a given
 * standard library.
 */
#include "support/test_signals.h"

#include <cmath>
#include <numbers>
#include <random>

namespace Varo::Testing
{
std::vector<double> Bursts(std::size_t frames, double sample_rate, unsigned seed)
{
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 0.003);
  std::vector<double> signal(frames);
  for (std::size_t i = 0; i < frames; ++i)
  {
    const double t = static_cast<double>(i) / sample_rate;
    // The tone sounds for the first 20 ms of each 50 ms: at 48 kHz, 960 frames of every 2400.
    const double envelope = std::fmod(t, 0.05) < 0.02 ? 0.5 : 0.0;
    signal[i] = envelope * std::sin(2 * std::numbers::pi * 440 * t) + noise(random);
  }
  return signal;
}

std::vector<double> PinkNoise(std::size_t frames, double level_db, unsigned seed)
{
  // White noise through a set of one-pole filters whose sum falls at 3 dB
  // per octave across the audio band.
  std::mt19937 random(seed);
  std::normal_distribution<double> white(0.0, 1.0);
  double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
  std::vector<double> signal(frames);
  double energy = 0;
  for (std::size_t i = 0; i < frames; ++i)
  {
    const double w = white(random);
    b0 = 0.99886 * b0 + w * 0.0555179;
    b1 = 0.99332 * b1 + w * 0.0750759;
    b2 = 0.96900 * b2 + w * 0.1538520;
    b3 = 0.86650 * b3 + w * 0.3104856;
    b4 = 0.55000 * b4 + w * 0.5329522;
    b5 = -0.7616 * b5 - w * 0.0168980;
    signal[i] = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
    // Set after the sum, so each sample adds the white value of the one before.
    b6 = w * 0.115926;
    energy += signal[i] * signal[i];
  }
  // Divides by the measured RMS: a level of -20 dB gives 0.1 / RMS.
  const double scale = std::pow(10.0, level_db / 20) / std::sqrt(energy / static_cast<double>(frames));
  for (double& sample : signal)
  {
    sample *= scale;
  }
  return signal;
}
} // namespace Varo::Testing
