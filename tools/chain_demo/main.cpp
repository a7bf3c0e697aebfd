// Runs a generated signal through the expander chain and prints the input and
// output levels per 100 ms, so the gating can be seen without a host.
#include "products/expander/chain/expander_chain.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr double sample_rate = 48000;
constexpr double pi = 3.14159265358979323846;

// Tone bursts of falling loudness over a -50 dBFS noise floor.
std::vector<double> test_signal(size_t frames)
{
  // A fixed seed repeats the same noise on each run.
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0.0, std::pow(10.0, -50.0 / 20));
  std::vector<double> signal(frames);
  for (size_t i = 0; i < frames; ++i)
  {
    const double t = static_cast<double>(i) / sample_rate;
    // At t = 1.2 s this is burst 2, whose peak is -18 dBFS; 0.2 s into its half second, the tone
    // is still sounding.
    const int burst = static_cast<int>(t / 0.5);
    const bool sounding = std::fmod(t, 0.5) < 0.25;
    const double amplitude = sounding ? std::pow(10.0, (-6.0 - 6.0 * burst) / 20) : 0.0;
    signal[i] = amplitude * std::sin(2 * pi * 330 * t) + noise(random);
  }
  return signal;
}

// RMS level, so a full-scale sine reads about -3 dB, not 0. The count must be above zero.
double level_db(const double* samples, size_t count)
{
  double sum = 0;
  for (size_t i = 0; i < count; ++i)
  {
    sum += samples[i] * samples[i];
  }
  // The tiny addend keeps the logarithm finite: pure silence reads -300 dB.
  return 10 * std::log10(sum / static_cast<double>(count) + 1e-30);
}
} // namespace

int main()
{
  const Varo::ExpanderSettings settings{sample_rate, 1, 50, -30, 4, -2};
  Varo::ExpanderChain chain;
  chain.apply(settings);

  const std::vector<double> input = test_signal(static_cast<size_t>(3 * sample_rate));
  std::vector<double> output(input.size());
  constexpr size_t block = 512;
  for (size_t done = 0; done < input.size(); done += block)
  {
    // The last block may be short: 144000 samples make 281 blocks of 512 and one of 128. The chain
    // carries on from block to block, so they must go through in order.
    const size_t size = std::min(block, input.size() - done);
    chain.process(input.data() + done, output.data() + done, static_cast<int64_t>(size));
  }

  std::printf("Expander: attack %g ms, release %g ms, threshold %g dB, slope %g, softness %g, %g Hz\n", settings.attack,
              settings.release, settings.threshold, settings.slope, settings.softness, settings.sample_rate);
  std::printf("%8s %10s %10s\n", "time s", "in dB", "out dB");
  // 4800 samples at 48 kHz, which gives 30 rows for 3 seconds. Input and output are measured over
  // the same samples, so any delay in the chain would show as a shift between the columns.
  const auto window = static_cast<size_t>(sample_rate / 10);
  for (size_t start = 0; start + window <= input.size(); start += window)
  {
    std::printf("%8.1f %10.1f %10.1f\n", static_cast<double>(start) / sample_rate, level_db(&input[start], window),
                level_db(&output[start], window));
  }
  return 0;
}
