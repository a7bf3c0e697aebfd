// lilv-utils' lv2apply renders a file through each of our plug-ins from the
// command line, as a user would, and writes what our host renders.
#include "plugin/lv2/lv2_fixture.h"
#include "plugin/lv2/lv2_settings.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Varo::Testing
{
namespace
{
constexpr double rate = 48000;
constexpr std::size_t frames = 24000;

using Lv2ApplyTest = Lv2CaseTest;

void WriteFloatWave(const std::filesystem::path& path, const Channels& channels)
{
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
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
    channels[i % channels.size()].push_back(interleaved[i]);
  }
  return channels;
}

TEST_P(Lv2ApplyTest, RendersAFileAsOurHostDoes)
{
  const Channels input = TestInput(plugin().channels, frames, rate);
  const std::filesystem::path folder =
    std::filesystem::path(testing::TempDir()) / ("lv2apply_" + std::string(plugin().name));
  std::filesystem::create_directories(folder);
  // lv2apply hands every input port a channel of the file: the sidechain's
  // are silence, which a gate listening to its input does not hear.
  Channels file = input;
  file.resize(input.size() * plugin().product.inputs.size(), std::vector<float>(frames));
  WriteFloatWave(folder / "in.wav", file);

  const std::vector<double> values = ValuesOf(plugin().product, SettingsOf(plugin())[1]);
  std::string command = "LV2_PATH='" + std::string(VARO_LV2_FOLDER) + "' lv2apply -i '" + (folder / "in.wav").string() +
                        "' -o '" + (folder / "out.wav").string() + "'";
  for (const ProductParameter& row : plugin().product.parameters.Controls())
  {
    command += " -c " + SymbolOf(row) + " " + std::to_string(PortValueOf(row, values[row.id]));
  }
  command += " '" + plugin().uri + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  Lv2Run run(plugin(), values, rate);
  EXPECT_EQ(ReadWave(folder / "out.wav"), run.Run(input, 512));
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2ApplyTest, AllPlugins(), CaseName);
} // namespace
} // namespace Varo::Testing
