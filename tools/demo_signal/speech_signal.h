#pragma once

// The demo recording: voice-like syllables of varying loudness over a
// -50 dBFS noise floor, the same samples on every run. The demo writes it out
// (demo_signal); the benchmarks run the plug-in over it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace Varo::DemoSignal
{
inline constexpr double pi = 3.14159265358979323846;

// Gain of harmonic `frequency` through two vowel formants.
inline double formants(double frequency, double first, double second)
{
  const auto peak = [&](double centre, double width)
  {
    const double distance = (frequency - centre) / width;
    return std::exp(-0.5 * distance * distance);
  };
  return 0.08 + peak(first, 90) + 0.6 * peak(second, 160);
}

inline void add_syllable(std::vector<double>& signal, int rate, size_t start, double duration, double level_db,
                         std::mt19937& random)
{
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const double pitch = 105 + 60 * uniform(random);
  const double glide = (uniform(random) - 0.5) * 0.25;
  const double first = 300 + 500 * uniform(random);
  const double second = 900 + 1400 * uniform(random);
  const double amplitude = std::pow(10.0, level_db / 20);
  const auto frames = static_cast<size_t>(duration * rate);
  double phase = 0;
  for (size_t i = 0; i < frames && start + i < signal.size(); ++i)
  {
    const double t = static_cast<double>(i) / rate;
    const double position = t / duration;
    // A quick onset and a slower decay, like a spoken syllable.
    const double envelope = std::min(1.0, t / 0.015) * std::pow(1.0 - position, 0.6);
    const double frequency = pitch * (1 + glide * position) * (1 + 0.01 * std::sin(2 * pi * 5.5 * t));
    phase += 2 * pi * frequency / rate;
    double sample = 0;
    for (int harmonic = 1; harmonic * frequency < 5000; ++harmonic)
    {
      sample += formants(harmonic * frequency, first, second) * std::sin(harmonic * phase) / harmonic;
    }
    signal[start + i] += 2.0 * amplitude * envelope * sample;
  }
}

// `seconds` of it at `rate` samples per second.
inline std::vector<double> speech_signal(double seconds = 12, int rate = 48000)
{
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const auto frames = static_cast<size_t>(seconds * rate);
  std::vector<double> signal(frames);

  // White noise whose RMS level is -50 dBFS.
  std::normal_distribution<double> noise(0.0, std::pow(10.0, -50.0 / 20));
  for (double& sample : signal)
  {
    sample = noise(random);
  }

  double time = 0.5;
  int syllable = 0;
  while (time < seconds - 0.5)
  {
    const double duration = 0.12 + 0.25 * uniform(random);
    // Phrases get quieter towards their end; every fourth syllable ends a phrase.
    const double level = -10 - 4 * (syllable % 4) - 8 * uniform(random);
    add_syllable(signal, rate, static_cast<size_t>(time * rate), duration, level, random);
    time += duration + (syllable % 4 == 3 ? 0.6 + 0.5 * uniform(random) : 0.05 + 0.12 * uniform(random));
    ++syllable;
  }
  return signal;
}
} // namespace Varo::DemoSignal
