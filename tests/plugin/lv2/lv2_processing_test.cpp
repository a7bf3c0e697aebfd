// Our LV2 bundles driven through lilv as hosts drive them, against the VST 3
// module of the same product.
#include "plugin/lv2/lv2_fixture.h"
#include "plugin/lv2/lv2_settings.h"
#include "support/gate_material.h"
#include "support/module_descriptions.h"
#include "support/real_time_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace Varo::Testing
{
namespace
{
constexpr double rate = 48000;
// At 48000 Hz this is half a second of input for each render.
constexpr std::size_t frames = 24000;

using Lv2ProcessingTest = Lv2CaseTest;

// The first sample where two renders part, or -1.
long FirstDifference(const Channels& a, const Channels& b)
{
  // Channels are walked one after another, so the result is the first difference within the lowest
  // channel that has one: a mismatch at 900 in channel 0 is returned before one at 10 in channel
  // 1. b needs at least the channels and samples of a.
  for (std::size_t channel = 0; channel < a.size(); ++channel)
  {
    for (std::size_t i = 0; i < a[channel].size(); ++i)
    {
      // Bits are compared rather than values: 0.0 and -0.0 count as different, and equal NaNs as
      // the same.
      if (std::bit_cast<std::uint32_t>(a[channel][i]) != std::bit_cast<std::uint32_t>(b[channel][i]))
      {
        return static_cast<long>(i);
      }
    }
  }
  return -1;
}

TEST_P(Lv2ProcessingTest, SoundsAsTheVst3ModuleBitForBitAtEveryBlockSize)
{
  const Channels input = TestInput(plugin().channels, frames, rate);
  const std::vector<Setting> settings = SettingsOf(plugin());
  for (std::size_t index = 0; index < settings.size(); ++index)
  {
    const std::vector<double> values = ValuesOf(plugin().product, settings[index]);
    // The reference is rendered once, in blocks of 512, so matching it at each size below also
    // shows that the block size leaves no trace in the sound.
    const Channels expected = Vst3Render(plugin(), values, input, rate);
    // 441, 512 and 4096 don't divide 24000, so those runs end in a short block of 186, 448 and
    // 3520 frames.
    for (const std::uint32_t block : {1u, 2u, 3u, 64u, 441u, 512u, 1000u, 4096u})
    {
      // A fresh instance for each size, so nothing from the previous pass carries over.
      Lv2Run run(plugin(), values, rate);
      EXPECT_EQ(FirstDifference(run.Run(input, block), expected), -1) << "setting " << index << ", blocks of " << block;
    }
  }
}

TEST_P(Lv2ProcessingTest, BlocksLongerThanTheHostAnnouncedAreServedInPieces)
{
  // The last setting of both products has bypass on, for VaroGate together with a lookahead of 2.
  const std::vector<double> values = ValuesOf(plugin().product, SettingsOf(plugin()).back());
  const Channels input = TestInput(plugin().channels, frames, rate);
  // The host announces 100 frames at most and then asks for 4096 at once, which takes at least 41
  // pieces.
  Lv2Run run(plugin(), values, rate, 100);
  EXPECT_EQ(FirstDifference(run.Run(input, 4096), Vst3Render(plugin(), values, input, rate)), -1);
}

// VaroGate's plug-ins: a lookahead, and Learn.
using Lv2GateTest = Lv2ProcessingTest;

TEST_P(Lv2GateTest, TheLatencyPortSaysWhatTheVst3ModuleReports)
{
  const std::uint32_t lookahead = plugin().product.latency->parameter;
  for (const double sample_rate : {44100.0, 48000.0, 96000.0})
  {
    for (const double milliseconds : {0.0, 0.5, 1.5, 5.0, 10.0, 20.0})
    {
      const std::vector<double> values = ValuesOf(plugin().product, {{lookahead, milliseconds}});
      Lv2Run run(plugin(), values, sample_rate);
      // The latency port is an output, filled in while the plug-in runs, so one short block goes
      // first.
      run.Run(TestInput(plugin().channels, 64, sample_rate), 64);
      // At 44100 Hz, 1.5 ms is 66.15 samples, so both formats must also turn a fraction into the
      // same whole number.
      EXPECT_EQ(run.instance().Get("latency"), static_cast<float>(Vst3Latency(plugin(), values, sample_rate)))
        << milliseconds << " ms at " << sample_rate << " Hz";
    }
  }
}

TEST_P(Lv2GateTest, TheLatencyFollowsALookaheadChangedBetweenRuns)
{
  const std::uint32_t lookahead = plugin().product.latency->parameter;
  // A control's ID is also its place in Controls(), as it is in the list of values.
  const ProductParameter& row = plugin().product.parameters.Controls()[lookahead];
  Lv2Run run(plugin(), plugin().product.parameters.Defaults(), rate);
  const Channels input = TestInput(plugin().channels, 64, rate);
  run.Run(input, 64);
  run.instance().Set(SymbolOf(row), 10);
  run.Run(input, 64);
  // 10 ms at 48000 Hz is 480 frames, taken up by the running instance without activating it again.
  EXPECT_EQ(run.instance().Get("latency"), 480);
}

// Learn's threshold comes back as the VST 3 module's does, at the same
// sample; LV2 hosts own the Threshold port, so it shows on its own output,
// and the outcome on the meter's.
TEST_P(Lv2GateTest, LearnSetsTheThresholdAsTheVst3ModuleDoesAndShowsIt)
{
  const Signal speech = SpeechOverNoise({.sample_rate = rate, .seconds = 4}).signal;
  const Channels input(static_cast<std::size_t>(plugin().channels), std::vector<float>(speech.begin(), speech.end()));
  const std::vector<double> values = plugin().product.parameters.Defaults();
  Lv2Run run(plugin(), values, rate);
  // Learn goes on with the first block, as the switch at frame 0 does for the VST 3 module.
  const Channels output = run.RunSwitching(input, 512, 0, "learn", 1);
  EXPECT_EQ(FirstDifference(output, Vst3Render(plugin(), values, input, rate, 512, {0, gate_learn})), -1);
  EXPECT_EQ(run.instance().Get("learn_result"), 1); // Set
  const float learned = run.instance().Get("threshold_in_effect");
  // Accepts -45.5 to -40.5.
  EXPECT_NEAR(learned, -50 + 1 + 6, 2.5);
  // Threshold is an input port, so it still holds the default the host gave it.
  EXPECT_EQ(run.instance().Get("threshold"), static_cast<float>(values[gate_threshold]));
  // The state keeps what Learn set, at full precision.
  const std::vector<std::uint8_t> bytes = run.instance().StoredBytes(plugin().state_key);
  // The reader takes the state in portions of its own choosing. The position advances by what was
  // delivered, and a request past the end gets fewer bytes, or none.
  std::size_t position = 0;
  std::vector<double> saved = values;
  ASSERT_TRUE(plugin().product.state.read(
    [&bytes, &position](std::uint8_t* buffer, std::size_t count)
    {
      const std::size_t delivered = std::min(count, bytes.size() - position);
      std::copy_n(bytes.data() + position, delivered, buffer);
      position += delivered;
      return delivered;
    },
    saved));
  // The saved value is a double and the port a float, so the two can be compared only after
  // rounding.
  EXPECT_EQ(static_cast<float>(saved[gate_threshold]), learned);
}

TEST_P(Lv2ProcessingTest, DisabledThroughLv2EnabledItPassesTheInputAsTheVst3ModuleBypasses)
{
  const ProductParameter* bypass = nullptr;
  for (const ProductParameter& row : plugin().product.parameters.Controls())
  {
    bypass = row.bypass ? &row : bypass;
  }
  ASSERT_NE(bypass, nullptr);
  const Channels input = TestInput(plugin().channels, frames, rate);
  const std::vector<double> values = ValuesOf(plugin().product, {{bypass->id, 1}});
  Lv2Run run(plugin(), values, rate);
  // The port runs opposite to the control: Bypass at 1 reads as enabled at 0, here before the
  // first run.
  EXPECT_EQ(run.instance().Get("enabled"), 0);
  const Channels output = run.Run(input, 512);
  EXPECT_EQ(FirstDifference(output, Vst3Render(plugin(), values, input, rate)), -1);
  // With no lookahead at the defaults, what comes out is what went in.
  EXPECT_EQ(FirstDifference(output, input), -1);
}

// Hosts crossfade their own bypass through ours: the product's fade, the
// same as when a VST 3 host switches Bypass at the same sample.
TEST_P(Lv2ProcessingTest, SwitchedOffMidwayItFadesAsTheVst3ModuleDoes)
{
  const Channels input = TestInput(plugin().channels, frames, rate);
  const std::vector<double> values = ValuesOf(plugin().product, SettingsOf(plugin())[1]);
  // Frame 11776 is a block boundary, which the switch needs because it goes with the block
  // starting at its frame. It leaves 12224 frames for the fade to show.
  constexpr std::size_t from = 512 * 23;
  Lv2Run run(plugin(), values, rate);
  EXPECT_EQ(
    FirstDifference(run.RunSwitching(input, 512, from, "enabled", 0),
                    Vst3Render(plugin(), values, input, rate, 512, {from, DescriptionOf(plugin().module).bypass})),
    -1);
}

// lv2:hardRTCapable: no run allocates or waits, whatever its ports changed
// since the last.
TEST_P(Lv2ProcessingTest, RunsAllocateNothingAndNeverWait)
{
  constexpr std::uint32_t block = 512;
  Channels input = TestInput(plugin().channels, block, rate);
  Channels output = input;
  Lv2Run run(plugin(), plugin().product.parameters.Defaults(), rate, block);
  // There may be more audio inputs than main channels; the rest stay null, as unconnected ports.
  std::vector<const float*> inputs(run.instance().input_count(), nullptr);
  std::vector<float*> outputs;
  for (std::size_t channel = 0; channel < input.size(); ++channel)
  {
    inputs[channel] = input[channel].data();
    outputs.push_back(output[channel].data());
  }
  // The first run after activation included.
  for (const Setting& setting : SettingsOf(plugin()))
  {
    // The values are built and set outside the checked call, since building the vectors allocates.
    run.Set(ValuesOf(plugin().product, setting));
    ExpectNoAllocationOrWait([&] { run.instance().Run(block, inputs.data(), outputs.data()); });
  }
  if (run.instance().HasControl("learn"))
  {
    run.instance().Set("learn", 1);
    ExpectNoAllocationOrWait([&] { run.instance().Run(block, inputs.data(), outputs.data()); });
  }
}

// The fixture aliases name one class, but gtest keeps suites apart by the name written in TEST_P,
// so the tests of Lv2GateTest run for cases 1 and 2 alone.
INSTANTIATE_TEST_SUITE_P(Bundles, Lv2ProcessingTest, AllPlugins(), CaseName);
// VaroGate's two.
INSTANTIATE_TEST_SUITE_P(Bundles, Lv2GateTest, GatePlugins(), CaseName);
} // namespace
} // namespace Varo::Testing
