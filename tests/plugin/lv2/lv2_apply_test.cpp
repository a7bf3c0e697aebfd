// lilv-utils' lv2apply renders a file through each of our plug-ins from the
// command line, as a user would, and writes what our host renders.
#include "plugin/lv2/lv2_fixture.h"
#include "plugin/lv2/lv2_settings.h"
#include "plugin/lv2/wave_files.h"

#include <gtest/gtest.h>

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

TEST_P(Lv2ApplyTest, RendersAFileAsOurHostDoes)
{
#ifdef VARO_SANITIZED_BUILD
  GTEST_SKIP() << "lv2apply is not built with the sanitizer's runtime, so it cannot load a sanitized plug-in";
#endif
  const Channels input = TestInput(plugin().channels, frames, rate);
  const std::filesystem::path folder =
    std::filesystem::path(testing::TempDir()) / ("lv2apply_" + std::string(plugin().name));
  std::filesystem::create_directories(folder);
  // lv2apply hands every input port a channel of the file: the sidechain's
  // are silence, which a gate listening to its input does not hear.
  Channels file = input;
  file.resize(input.size() * plugin().product.inputs.size(), std::vector<float>(frames));
  WriteFloatWave(folder / "in.wav", file, rate);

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
