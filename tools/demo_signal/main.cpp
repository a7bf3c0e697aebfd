// Writes the demo input (speech_signal.h) as a 24-bit WAV file, the same bytes
// on every run.
#include "tools/demo_signal/speech_signal.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
// An empty path means that no output file has been named yet.
struct Options
{
  std::string path;
  double seconds = 12;
  int rate = 48000;
};

// Takes flags and the path in any order. A second path, an unknown flag or a flag without its
// value ends in the last branch and fails.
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
  // Also catches values that are not numbers, since atof and atoi turn them into 0, which is below
  // both ranges.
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
  const std::vector<double> signal = Varo::DemoSignal::speech_signal(options.seconds, options.rate);

  SF_INFO info{};
  info.samplerate = options.rate;
  info.channels = 1;
  // libsndfile scales doubles from -1 to 1 to the 24-bit range by itself.
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  SNDFILE* file = sf_open(options.path.c_str(), SFM_WRITE, &info);
  if (file == nullptr)
  {
    // With no handle to ask, a null argument fetches the error of the failed open.
    std::fprintf(stderr, "demo_signal: cannot write %s: %s\n", options.path.c_str(), sf_strerror(nullptr));
    return 2;
  }
  const auto written = sf_writef_double(file, signal.data(), static_cast<sf_count_t>(signal.size()));
  sf_close(file);
  // A short count, as on a full disk, is a failure. Frames equal samples here because the file is
  // mono.
  if (written != static_cast<sf_count_t>(signal.size()))
  {
    std::fprintf(stderr, "demo_signal: could not write all of %s\n", options.path.c_str());
    return 2;
  }
  return 0;
}
