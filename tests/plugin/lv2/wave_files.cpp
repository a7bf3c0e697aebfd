/*
 * Moves audio between one vector per channel and the interleaved frames of a WAV file through
 * libsndfile, reporting what goes wrong as test failures.
 */
#include "plugin/lv2/wave_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <vector>

namespace Varo::Testing
{
// Needs at least one channel, and all as long as the first, whose length sets the frame count.
void WriteFloatWave(const std::filesystem::path& path, const Channels& channels, double sample_rate)
{
  SF_INFO info{};
  info.samplerate = static_cast<int>(sample_rate);
  info.channels = static_cast<int>(channels.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<float> interleaved;
  for (std::size_t i = 0; i < channels.front().size(); ++i)
  {
    for (const std::vector<float>& channel : channels)
    {
      interleaved.push_back(channel[i]);
    }
  }
  // Counts frames, not floats: 100 stereo frames are 200 values and return 100.
  EXPECT_EQ(sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(channels.front().size())),
            static_cast<sf_count_t>(channels.front().size()));
  sf_close(file);
}

Channels ReadWave(const std::filesystem::path& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    ADD_FAILURE() << "no file at " << path;
    return {};
  }
  std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  Channels channels(static_cast<std::size_t>(info.channels));
  for (std::size_t i = 0; i < interleaved.size(); ++i)
  {
    // In stereo, value 5 goes to channel 1 as its frame 2.
    channels[i % channels.size()].push_back(interleaved[i]);
  }
  return channels;
}
} // namespace Varo::Testing
