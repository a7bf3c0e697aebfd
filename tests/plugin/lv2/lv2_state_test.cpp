// The saved state of our LV2 plug-ins, as hosts save and restore it through
// lilv, and Learn's result as a host sees it.
#include "plugin/lv2/lv2_fixture.h"
#include "plugin/lv2/lv2_settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>

namespace Varo::Testing
{
namespace
{
constexpr double rate = 48000;
constexpr std::size_t frames = 12288;

using Lv2StateTest = Lv2CaseTest;

using SavedState = std::unique_ptr<LilvState, decltype(&lilv_state_free)>;

SavedState Saved(Lv2Run& run)
{
  return SavedState(run.instance().Save(), lilv_state_free);
}

bool Same(const Channels& a, const Channels& b)
{
  for (std::size_t channel = 0; channel < a.size(); ++channel)
  {
    for (std::size_t i = 0; i < a[channel].size(); ++i)
    {
      if (std::bit_cast<std::uint32_t>(a[channel][i]) != std::bit_cast<std::uint32_t>(b[channel][i]))
      {
        return false;
      }
    }
  }
  return true;
}

// A session saved with one format opens with the other.
TEST_P(Lv2StateTest, HoldsTheBytesOfTheVst3ComponentsState)
{
  for (const Setting& setting : SettingsOf(plugin()))
  {
    const std::vector<double> values = ValuesOf(plugin().product, setting);
    Lv2Run run(plugin(), values, rate);
    run.Run(TestInput(plugin().channels, 512, rate), 512);
    EXPECT_EQ(run.instance().StoredBytes(plugin().state_key), Vst3State(plugin(), values));
  }
}

TEST_P(Lv2StateTest, ARestoredInstanceSoundsAsTheOneThatWasSaved)
{
  const Channels input = TestInput(plugin().channels, frames, rate);
  for (const Setting& setting : SettingsOf(plugin()))
  {
    const std::vector<double> values = ValuesOf(plugin().product, setting);
    Lv2Run saved(plugin(), values, rate);
    const Channels expected = saved.Run(input, 512);
    const SavedState state = Saved(saved);

    Lv2Run restored(plugin(), plugin().product.parameters.Defaults(), rate);
    restored.instance().Restore(state.get());
    for (const ProductParameter& row : plugin().product.parameters.Controls())
    {
      EXPECT_EQ(restored.instance().Get(SymbolOf(row)), PortValueOf(row, values[row.id])) << row.name;
    }
    EXPECT_TRUE(Same(restored.Run(input, 512), expected));
  }
}

// The state alone, the ports left as they were: the state's values hold
// until the host moves a port.
TEST_P(Lv2StateTest, TheStateAloneRestoresTheSettings)
{
  const Channels input = TestInput(plugin().channels, frames, rate);
  const std::vector<double> values = ValuesOf(plugin().product, SettingsOf(plugin())[1]);
  Lv2Run saved(plugin(), values, rate);
  const Channels expected = saved.Run(input, 512);
  const std::vector<std::uint8_t> bytes = saved.instance().StoredBytes(plugin().state_key);

  Lv2Run restored(plugin(), plugin().product.parameters.Defaults(), rate);
  restored.instance().RestoreStored(plugin().state_key, bytes);
  EXPECT_TRUE(Same(restored.Run(input, 512), expected));
  EXPECT_EQ(restored.instance().StoredBytes(plugin().state_key), bytes);
}

// A restore glides to its values rather than starting again from silence:
// restoring what is already in effect changes nothing at all.
TEST_P(Lv2StateTest, RestoringMidwayDoesNotStartAgain)
{
  const Channels input = TestInput(plugin().channels, frames, rate);
  const std::vector<double> values = ValuesOf(plugin().product, SettingsOf(plugin())[1]);
  Lv2Run straight(plugin(), values, rate);
  const Channels expected = straight.Run(input, 512);

  Lv2Run interrupted(plugin(), values, rate);
  constexpr std::size_t from = frames / 2;
  Channels first(input.size());
  Channels second(input.size());
  for (std::size_t channel = 0; channel < input.size(); ++channel)
  {
    first[channel].assign(input[channel].begin(), input[channel].begin() + from);
    second[channel].assign(input[channel].begin() + from, input[channel].end());
  }
  Channels output = interrupted.Run(first, 512);
  const SavedState state = Saved(interrupted);
  interrupted.instance().Restore(state.get());
  const Channels rest = interrupted.Run(second, 512);
  for (std::size_t channel = 0; channel < output.size(); ++channel)
  {
    output[channel].insert(output[channel].end(), rest[channel].begin(), rest[channel].end());
  }
  EXPECT_TRUE(Same(output, expected));
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2StateTest, AllPlugins(), CaseName);
} // namespace
} // namespace Varo::Testing
