// Measures the figures scripts/demo prints and the README quotes: how much
// quieter each rendered output is than the demo recording over the noise
// between its syllables, as power averages, in all and per stretch.
//   demo_figures INPUT NAME=OUTPUT...
// The stretches are the 10 ms windows of INPUT within 3 dB of its noise floor
// and at least 200 ms from any syllable (a window more than 6 dB above the
// floor), joined where they touch. The floor is the power that a tenth of the
// windows lie below. Every output lines up with INPUT and is as long, as
// varo-render writes it.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr double window_length_seconds = 0.01;
constexpr double within_floor_db = 3;
constexpr double syllable_above_floor_db = 6;
constexpr double away_from_syllables_seconds = 0.2;

// The mean square of every frame over its channels.
std::vector<double> FramePowers(const std::string& path, int& rate)
{
  // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
  }
  std::vector<double> samples(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_double(file, samples.data(), info.frames);
  sf_close(file);
  rate = info.samplerate;
  // Sized by the frames that were read, not the count in the header, so a file cut short yields
  // fewer powers and no made-up silence.
  std::vector<double> powers(static_cast<std::size_t>(read));
  for (std::size_t frame = 0; frame < powers.size(); ++frame)
  {
    double sum = 0;
    for (int channel = 0; channel < info.channels; ++channel)
    {
      const double sample =
        samples[frame * static_cast<std::size_t>(info.channels) + static_cast<std::size_t>(channel)];
      sum += sample * sample;
    }
    // Dividing by the channels keeps a mono file and a stereo file with the same signal on both
    // sides at the same power.
    powers[frame] = sum / info.channels;
  }
  return powers;
}

// The factor is 10, not 20, because the argument is a power: a ratio of 100 is 20 dB.
double Decibels(double power)
{
  return 10 * std::log10(power);
}

// A run of frames from first_frame up to, but not including, first_frame + frames.
struct Stretch
{
  std::size_t first_frame;
  std::size_t frames;
};

double Sum(const std::vector<double>& powers, const Stretch& stretch)
{
  double sum = 0;
  for (std::size_t frame = stretch.first_frame; frame < stretch.first_frame + stretch.frames; ++frame)
  {
    sum += powers[frame];
  }
  return sum;
}

// "27.2"; "inf" where the output is silent.
std::string DecibelText(double db)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", db);
  return text;
}

// Positive where the output is quieter. A silent output would mean dividing by zero, so it counts
// as an infinite reduction.
double Reduction(double input_sum, double output_sum)
{
  return output_sum > 0 ? Decibels(input_sum / output_sum) : INFINITY;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 3)
  {
    std::fprintf(stderr, "usage: demo_figures INPUT NAME=OUTPUT...\n");
    return 2;
  }
  try
  {
    int rate = 0;
    const std::vector<double> input = FramePowers(argv[1], rate);
    // 480 frames at 48000 Hz. Frames at the end that do not fill a window are left out.
    const auto window = static_cast<std::size_t>(std::lround(window_length_seconds * rate));
    const std::size_t windows = input.size() / window;
    if (windows == 0)
    {
      throw std::runtime_error(std::string(argv[1]) + " is shorter than a window");
    }
    std::vector<double> window_db(windows);
    for (std::size_t index = 0; index < windows; ++index)
    {
      window_db[index] = Decibels(Sum(input, {index * window, window}) / static_cast<double>(window));
    }
    std::vector<double> sorted = window_db;
    std::sort(sorted.begin(), sorted.end());
    // With 250 windows this is element 25, which has 25 windows sorted before it.
    const double floor_db = sorted[sorted.size() / 10];

    // 0.2 / 0.01 makes 20 windows; rounding keeps a quotient just below 20 from being cut to 19.
    const auto reach = static_cast<std::size_t>(std::lround(away_from_syllables_seconds / window_length_seconds));
    std::vector<bool> near_syllable(windows, false);
    for (std::size_t index = 0; index < windows; ++index)
    {
      if (window_db[index] > floor_db + syllable_above_floor_db)
      {
        // The indices are unsigned, so a syllable in the first windows must stop at 0 and not wrap
        // round. One in window 100 marks 80 to 120; window 121 starts 200 ms after it ends.
        const std::size_t from = index >= reach ? index - reach : 0;
        const std::size_t to = std::min(windows, index + reach + 1);
        std::fill(near_syllable.begin() + static_cast<std::ptrdiff_t>(from),
                  near_syllable.begin() + static_cast<std::ptrdiff_t>(to), true);
      }
    }
    std::vector<Stretch> stretches;
    for (std::size_t index = 0; index < windows; ++index)
    {
      // Windows too far below the floor are dropped as well as louder ones: a floor of -60 dB
      // keeps -63 to -57.
      if (near_syllable[index] || std::abs(window_db[index] - floor_db) > within_floor_db)
      {
        continue;
      }
      // Joins this window to the last stretch if that one ends exactly where it begins; a skipped
      // window in between starts a new stretch.
      if (!stretches.empty() && stretches.back().first_frame + stretches.back().frames == index * window)
      {
        stretches.back().frames += window;
      }
      else
      {
        stretches.push_back({index * window, window});
      }
    }
    if (stretches.empty())
    {
      throw std::runtime_error(std::string(argv[1]) + " has no noise away from its syllables");
    }
    std::size_t measured = 0;
    for (const Stretch& stretch : stretches)
    {
      measured += stretch.frames;
    }
    std::printf("Noise between the syllables of %s: %zu stretches, %.2f s (the 10 ms windows within 3 dB\n"
                "of the floor, %.1f dBFS, and at least 200 ms from any syllable); as power averages:\n",
                std::filesystem::path(argv[1]).filename().c_str(), stretches.size(),
                static_cast<double>(measured) / rate, floor_db);
    for (int argument = 2; argument < argc; ++argument)
    {
      const std::string named = argv[argument];
      // The first equals sign parts name from path, so the path may hold others but the name may
      // not.
      const std::size_t equals = named.find('=');
      if (equals == std::string::npos)
      {
        throw std::runtime_error("'" + named + "' is not NAME=OUTPUT");
      }
      int output_rate = 0;
      const std::vector<double> output = FramePowers(named.substr(equals + 1), output_rate);
      // The stretches are frame positions found in the input, so they mark the same moments in the
      // output only if both the length and the rate agree.
      if (output.size() != input.size() || output_rate != rate)
      {
        throw std::runtime_error(named.substr(equals + 1) + " does not line up with " + argv[1]);
      }
      // The total compares summed powers and does not average decibels. Two stretches with input
      // sums of 100 and output sums of 10 and 1 give 10 and 20 dB, but 200 / 11 makes 12.6 dB in
      // all.
      double input_sum = 0;
      double output_sum = 0;
      // Started at the infinities so that the first stretch sets both; there is at least one by
      // now.
      double least = INFINITY;
      double most = -INFINITY;
      for (const Stretch& stretch : stretches)
      {
        const double in = Sum(input, stretch);
        const double out = Sum(output, stretch);
        input_sum += in;
        output_sum += out;
        least = std::min(least, Reduction(in, out));
        most = std::max(most, Reduction(in, out));
      }
      std::printf("  %s: %s dB quieter (%s to %s dB per stretch)\n", named.substr(0, equals).c_str(),
                  DecibelText(Reduction(input_sum, output_sum)).c_str(), DecibelText(least).c_str(),
                  DecibelText(most).c_str());
    }
    return 0;
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "demo_figures: %s\n", error.what());
    return 2;
  }
}
