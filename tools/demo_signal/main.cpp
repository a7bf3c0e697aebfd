// Writes the demo input: voice-like syllables of varying loudness over a
// -50 dBFS noise floor, the same bytes on every run.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct Options
{
  std::string path;
  double seconds = 12;
  int rate = 48000;
};

// Gain of harmonic `frequency` through two vowel formants.
double formants(double frequency, double first, double second)
{
  const auto peak = [&](double centre, double width) {
    const double distance = (frequency - centre) / width;
    return std::exp(-0.5 * distance * distance);
  };
  return 0.08 + peak(first, 90) + 0.6 * peak(second, 160);
}

void add_syllable(std::vector<double>& signal, int rate, size_t start, double duration, double level_db,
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

std::vector<double> demo_signal(const Options& options)
{
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const auto frames = static_cast<size_t>(options.seconds * options.rate);
  std::vector<double> signal(frames);

  // White noise whose RMS level is -50 dBFS.
  std::normal_distribution<double> noise(0.0, std::pow(10.0, -50.0 / 20));
  for (double& sample : signal)
  {
    sample = noise(random);
  }

  double time = 0.5;
  int syllable = 0;
  while (time < options.seconds - 0.5)
  {
    const double duration = 0.12 + 0.25 * uniform(random);
    // Phrases get quieter towards their end; every fourth syllable ends a phrase.
    const double level = -10 - 4 * (syllable % 4) - 8 * uniform(random);
    add_syllable(signal, options.rate, static_cast<size_t>(time * options.rate), duration, level, random);
    time += duration + (syllable % 4 == 3 ? 0.6 + 0.5 * uniform(random) : 0.05 + 0.12 * uniform(random));
    ++syllable;
  }
  return signal;
}

bool parse(int argc, char** argv, Options& options)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    if (argument == "--seconds" && i + 1 < argc)
    {
      options.seconds = std::atof(argv[++i]);
    }
    else if (argument == "--rate" && i + 1 < argc)
    {
      options.rate = std::atoi(argv[++i]);
    }
    else if (options.path.empty() && argument.rfind("--", 0) != 0)
    {
      options.path = argument;
    }
    else
    {
      return false;
    }
  }
  return !options.path.empty() && options.seconds > 1 && options.seconds < 3600 && options.rate >= 8000 &&
         options.rate <= 384000;
}
} // namespace

int main(int argc, char** argv)
{
  Options options;
  if (!parse(argc, argv, options))
  {
    std::fprintf(stderr, "usage: demo_signal OUT.wav [--seconds 2..3600] [--rate 8000..384000]\n");
    return 2;
  }
  const std::vector<double> signal = demo_signal(options);

  SF_INFO info{};
  info.samplerate = options.rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  SNDFILE* file = sf_open(options.path.c_str(), SFM_WRITE, &info);
  if (file == nullptr)
  {
    std::fprintf(stderr, "demo_signal: cannot write %s: %s\n", options.path.c_str(), sf_strerror(nullptr));
    return 2;
  }
  const auto written = sf_writef_double(file, signal.data(), static_cast<sf_count_t>(signal.size()));
  sf_close(file);
  if (written != static_cast<sf_count_t>(signal.size()))
  {
    std::fprintf(stderr, "demo_signal: could not write all of %s\n", options.path.c_str());
    return 2;
  }
  return 0;
}
