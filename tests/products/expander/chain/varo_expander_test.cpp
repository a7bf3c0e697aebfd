/*
 * Compares the expander plug-in with an ExpanderChain given the same settings: one signal runs
 * through the plug-in in blocks and through the chain in one call, and the outputs must be equal
 * sample for sample. The remaining tests check the order of calls, using subclasses that log
 * ApplyParam, PrepareParam and the host callbacks, and the bytes that parameters are saved to and
 * read from. A value set on a Parameter directly has to be followed by ApplyParam; RestorePreset
 * and SetParamFromEditor apply it themselves.
 */
#include "products/expander/chain/varo_expander.h"
#include "support/file_resources.h"

#include "products/expander/chain/expander_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace Varo
{
namespace
{
const Testing::NoResources resources;

using Signal = std::vector<double>;

// Records every ApplyParam call before passing it on.
class RecordingExpander : public VaroExpander
{
public:
  RecordingExpander() : VaroExpander(resources) {}
  void ApplyParam(int index) override
  {
    // Logged before the base class acts, so the list keeps the order of calls and includes an
    // index that names no parameter.
    applied.push_back(index);
    VaroExpander::ApplyParam(index);
  }
  std::vector<int> applied;
};

class RecordingHost : public PluginHost
{
public:
  void BeginEdit(int index) override { calls.push_back("begin " + std::to_string(index)); }
  void PerformEdit(int index, double normalized) override
  {
    calls.push_back("perform " + std::to_string(index) + " " + std::to_string(normalized));
  }
  void EndEdit(int index) override { calls.push_back("end " + std::to_string(index)); }
  void PopupContextMenu(int index, int x, int y) override
  {
    calls.push_back("menu " + std::to_string(index) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string> calls;
};

// A 500 Hz tone that is loud for 20 ms and quiet for 30 ms, over and over. At 44100 Hz one cycle
// lasts 2205 samples, so 8000 samples hold more than three swings of level and work both attack
// and release.
Signal test_signal(size_t length, double rate)
{
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    const double t = static_cast<double>(i) / rate;
    signal[i] = (std::fmod(t, 0.05) < 0.02 ? 0.3 : 0.001) * std::sin(2 * std::numbers::pi * 500 * t);
  }
  return signal;
}

// The plug-in keeps its state between calls, so a second call goes on where the first ended. The
// last block may be short: 20000 samples in blocks of 512 make 39 full blocks and one of 32. The
// block size must not be 0, or the loop would never advance.
Signal process(VaroExpander& plugin, const Signal& input, size_t block)
{
  Signal output(input.size());
  for (size_t done = 0; done < input.size(); done += block)
  {
    const double* in = input.data() + done;
    double* out = output.data() + done;
    plugin.ProcessAudio(&in, &out, static_cast<int32_t>(std::min(block, input.size() - done)));
  }
  return output;
}

// The chain gets the whole signal at once, so equality with the plug-in also shows that the cut
// into blocks does not change the sound.
Signal process(ExpanderChain& chain, const Signal& input)
{
  Signal output(input.size());
  chain.process(input.data(), output.data(), static_cast<int64_t>(input.size()));
  return output;
}

TEST(VaroExpander, RestoredDefaultsMatchTheChainWithTheDefaultSettings)
{
  const Signal input = test_signal(20000, 44100);
  for (size_t block : {64u, 512u})
  {
    SCOPED_TRACE(block);
    VaroExpander plugin{resources};
    ASSERT_TRUE(plugin.RestorePreset(0));
    ExpanderChain chain;
    chain.apply(ExpanderSettings{});
    EXPECT_EQ(process(plugin, input, block), process(chain, input));
  }
}

TEST(VaroExpander, ParametersReachTheFilters)
{
  const ExpanderSettings settings{48000, 3, 70, -40, 5, -1};
  RecordingExpander plugin;
  plugin.SetSampleRate(settings.sample_rate);
  plugin.ApplySampleRate();
  // Listed in parameter index order, 0 to 4, which the loop below relies on.
  const double values[] = {settings.attack, settings.release, settings.threshold, settings.slope, settings.softness};
  for (int index = 0; index < 5; ++index)
  {
    plugin.GetParam(index)->Set(values[index]);
    plugin.ApplyParam(index);
  }
  ExpanderChain chain;
  chain.apply(settings);
  const Signal input = test_signal(10000, settings.sample_rate);
  EXPECT_EQ(process(plugin, input, 512), process(chain, input));
}

TEST(VaroExpander, FractionalRateTruncatesFilterRatesButNotWeights)
{
  ExpanderSettings settings;
  settings.sample_rate = 44100.75;
  VaroExpander plugin{resources};
  plugin.SetSampleRate(settings.sample_rate);
  plugin.ApplySampleRate();
  plugin.RestorePreset(0);
  ExpanderChain chain;
  chain.apply(settings);
  const Signal input = test_signal(5000, settings.sample_rate);
  EXPECT_EQ(process(plugin, input, 100), process(chain, input));
}

TEST(VaroExpander, NewSampleRateContinuesFromTheSmoothersState)
{
  const Signal input = test_signal(8000, 44100);
  // Both halves go through the same two objects, so the second starts from the levels the first
  // left. A reset on one side only at the rate change would show in the second comparison.
  const Signal first(input.begin(), input.begin() + 4000), second(input.begin() + 4000, input.end());
  VaroExpander plugin{resources};
  plugin.RestorePreset(0);
  ExpanderChain chain;
  chain.apply(ExpanderSettings{});
  EXPECT_EQ(process(plugin, first, 512), process(chain, first));

  plugin.SetSampleRate(96000);
  plugin.ApplySampleRate();
  ExpanderSettings faster;
  faster.sample_rate = 96000;
  chain.apply(faster);
  EXPECT_EQ(process(plugin, second, 512), process(chain, second));
}

TEST(VaroExpander, UninitialisedCurvePassesAboveOneOver1024AndClosesBelow)
{
  VaroExpander plugin{resources}; // slope 1 until the first restore
  // Only the last of 44100 samples is checked, when the smoothers have settled. The quiet signal
  // follows on the same plug-in, which therefore has to close from open.
  const Signal loud(44100, 0.5);
  const Signal quiet(44100, 0.01); // power 1e-4, below 1/1024
  EXPECT_NEAR(process(plugin, loud, 512).back(), 0.5, 1e-9);
  EXPECT_LT(std::abs(process(plugin, quiet, 512).back()), 1e-6);
}

TEST(VaroExpander, RestoreAppliesEveryParameterInOrder)
{
  RecordingExpander plugin;
  EXPECT_TRUE(plugin.applied.empty());
  EXPECT_TRUE(plugin.RestorePreset(0));
  EXPECT_EQ(plugin.applied, (std::vector<int>{0, 1, 2, 3, 4}));
  // Index 1 names no preset; the count still at 5 shows that a failed restore applies nothing.
  EXPECT_FALSE(plugin.RestorePreset(1));
  EXPECT_EQ(plugin.applied.size(), 5u);
  plugin.ApplyParam(5); // names no parameter: no effect
}

TEST(VaroExpander, OnlyPresetIsNamedDashAndHoldsTheDefaults)
{
  VaroExpander plugin{resources};
  ASSERT_EQ(plugin.PresetCount(), 1);
  EXPECT_STREQ(plugin.PresetName(0), "-");
  EXPECT_EQ(plugin.PresetName(1), nullptr);

  for (int index = 0; index < 5; ++index)
  {
    // PlainFromNormalized also stores its result, which moves the values off their defaults.
    // Without this the saved bytes would match even if the restore did nothing.
    plugin.GetParam(index)->PlainFromNormalized(0.9);
  }
  plugin.RestorePreset(0);
  std::vector<uint8_t> block;
  plugin.SerializeParams(block);
  const std::vector<uint8_t> defaults = {0, 0, 0, 0, 0, 0, 0x24, 0x40, 0, 0, 0, 0,    0, 0, 0x24, 0x40, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0x40, 0, 0, 0,    0,    0, 0, 0, 0xC0};
  EXPECT_EQ(block, defaults);
}

TEST(VaroExpander, UnserializeClampsAndReplacesNaNByTheDefault)
{
  RecordingExpander plugin;
  std::vector<uint8_t> block;
  for (double value : {500.0, std::nan(""), -80.0, 7.5, -0.5})
  {
    // Shifting writes the lowest byte first, so the block comes out the same whatever the byte
    // order of the machine.
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int byte = 0; byte < 8; ++byte)
    {
      block.push_back(static_cast<uint8_t>(bits >> (8 * byte)));
    }
  }
  block.push_back(99); // not part of the block
  EXPECT_EQ(plugin.UnserializeParams(block, 0), 40u);
  // 500 and -80 lie outside their ranges and are clamped to 100 and -60, the NaN becomes the
  // default 10, and 7.5 and -0.5 are in range and stay.
  const double expected[] = {100.0, 10.0, -60.0, 7.5, -0.5};
  for (int index = 0; index < 5; ++index)
  {
    EXPECT_EQ(plugin.GetParam(index)->Value(), expected[index]) << index;
  }
  EXPECT_EQ(plugin.applied, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(VaroExpander, EditorEditIsStoredReportedThenApplied)
{
  struct Spy : RecordingExpander
  {
    void ApplyParam(int index) override
    {
      // Written into the host's own list, so that the apply call shows its place among the host
      // callbacks.
      host.calls.push_back("apply " + std::to_string(index));
      RecordingExpander::ApplyParam(index);
    }
    RecordingHost host;
  } plugin;
  plugin.SetHost(&plugin.host);

  plugin.BeginEdit(2);
  plugin.SetParamFromEditor(2, 0.5);
  plugin.EndEdit(2);
  plugin.PopupContextMenu(3, 10, 20);

  // The square law gives -60 + 60 x 0.5^2 = -45, while the host is told the normalised 0.5.
  EXPECT_EQ(plugin.GetParam(2)->Value(), -45.0);
  EXPECT_EQ(plugin.host.calls,
            (std::vector<std::string>{"begin 2", "perform 2 0.500000", "apply 2", "end 2", "menu 3 10,20"}));
}

// The costly part of a Slope or Softness edit from the editor, building the
// gain table, runs before the plug-in mutex is taken: an audio thread holding
// it, or waiting for it, is not held up by the build.
TEST(VaroExpander, EditorCurveEditsArePreparedOutsideThePluginMutex)
{
  struct Observed : VaroExpander
  {
    Observed() : VaroExpander(resources) {}
    void PrepareParam(int index, double plain) override
    {
      bool free = false;
      // The attempt runs on another thread because trying a std::mutex that the calling thread
      // already holds is undefined, and a recursive one would succeed. After the join the result
      // can be read here without a race.
      std::thread other(
        [&]
        {
          free = Mutex().try_lock();
          if (free)
          {
            Mutex().unlock();
          }
        });
      other.join();
      prepared.push_back({index, plain, free});
      VaroExpander::PrepareParam(index, plain);
    }
    struct Call
    {
      int index;
      double plain;
      bool mutex_free;
      bool operator==(const Call&) const = default;
    };
    std::vector<Call> prepared;
  } plugin;
  plugin.RestorePreset(0);
  plugin.SetParamFromEditor(3, 0.5);
  plugin.SetParamFromEditor(4, 1.0);
  plugin.SetParamFromEditor(0, 2.0);
  using Call = Observed::Call;
  // The plain values follow the square law, 1 + 99 x 0.5^2 = 25.75, and 2.0 is cut to the maximum
  // of 100. The list begins with the slope edit, so RestorePreset does not go through
  // PrepareParam.
  EXPECT_EQ(plugin.prepared, (std::vector<Call>{{3, 25.75, true}, {4, 0.0, true}, {0, 100.0, true}}));
}

// Whether the table comes prepared, stale or not at all, the sound is that of
// the values in force.
TEST(VaroExpander, PreparedCurvesSoundAsAnyOtherEdit)
{
  const Signal input = test_signal(8000, 44100);
  struct Step
  {
    const char* name;
    void (*edit)(VaroExpander&);
  };
  const Step steps[] = {
    {"editor slope", [](VaroExpander& plugin) { plugin.SetParamFromEditor(3, 0.3); }},
    {"editor softness", [](VaroExpander& plugin) { plugin.SetParamFromEditor(4, 0.2); }},
    {"slope prepared, then softness changed elsewhere",
     [](VaroExpander& plugin)
     {
       // Prepared while Softness is -3.84 from the step before. Once Softness becomes -1 that
       // table is out of date, and applying Slope 40 must not use it.
       plugin.PrepareParam(3, 40.0);
       plugin.GetParam(4)->Set(-1.0);
       plugin.ApplyParam(4);
       plugin.GetParam(3)->Set(40.0);
       plugin.ApplyParam(3);
     }},
    {"prepared for a value never applied", [](VaroExpander& plugin) { plugin.PrepareParam(3, 70.0); }},
  };
  for (size_t last = 0; last < std::size(steps); ++last)
  {
    SCOPED_TRACE(steps[last].name);
    RecordingExpander edited;
    edited.RestorePreset(0);
    // The steps add up on one plug-in: the last round runs all four and ends at Slope 40 and
    // Softness -1, since 70 was prepared but not set.
    for (size_t step = 0; step <= last; ++step)
    {
      steps[step].edit(edited);
    }
    ExpanderChain chain;
    chain.apply({44100, edited.GetParam(0)->Value(), edited.GetParam(1)->Value(), edited.GetParam(2)->Value(),
                 edited.GetParam(3)->Value(), edited.GetParam(4)->Value()});
    // Reaches the same values through Set and ApplyParam alone, with no separate prepare step.
    RecordingExpander fresh;
    fresh.RestorePreset(0);
    for (int index = 0; index < 5; ++index)
    {
      fresh.GetParam(index)->Set(edited.GetParam(index)->Value());
      fresh.ApplyParam(index);
    }
    const Signal output = process(edited, input, 512);
    EXPECT_EQ(output, process(fresh, input, 512));
    EXPECT_EQ(output, process(chain, input));
  }
}
} // namespace
} // namespace Varo
