#include "products/gate/blackbox/gate_fixture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Varo::Testing
{
namespace
{
using GateLearn = GateTest;

constexpr std::size_t listen_frames = 3 * 48000;
constexpr std::size_t frame = 480;
constexpr Vst::int32 block = 512;

// Learn tells the -50 dBFS noise floor from the speech above it and sets
// the threshold max(6, H + 3) dB above the floor's loud end, here about a dB
// over the floor itself, and 3 dB or more below the quietest speech.
double ThresholdOverTheFloor(double hysteresis)
{
  return -50 + 1 + std::max(6.0, hysteresis + 3);
}

// The blocks in which `id` was reported, with the value.
std::vector<std::pair<std::size_t, double>> ReportsOf(const GateRun& run, Vst::ParamID id)
{
  std::vector<std::pair<std::size_t, double>> found;
  for (std::size_t index = 0; index < run.reports().size(); ++index)
  {
    const auto entry = run.reports()[index].find(id);
    if (entry != run.reports()[index].end() && !entry->second.empty())
    {
      found.emplace_back(index, entry->second.back().second);
    }
  }
  return found;
}

TEST_F(GateLearn, SpeechOverANoiseFloorSetsTheThresholdAboveTheFloor)
{
  for (const double hysteresis : {3.0, 10.0})
  {
    SCOPED_TRACE(hysteresis);
    PluginInstance fresh(GateModule());
    fresh.Initialize();
    GateRun run(fresh, BusPlan::Main(1), block);
    const std::vector<double> input = SpeechOverNoise(4 * 48000, 21);
    run.Set(Id::hysteresis, hysteresis);
    run.Set(Id::learn, 1);
    run.Run({input});

    const auto thresholds = ReportsOf(run, Id::threshold);
    ASSERT_EQ(thresholds.size(), 1u);
    // Reported in the block where the 3 s end.
    EXPECT_EQ(thresholds[0].first, listen_frames / block);
    const double learned = fresh.controller()->normalizedParamToPlain(Id::threshold, thresholds[0].second);
    EXPECT_NEAR(learned, ThresholdOverTheFloor(hysteresis), 2.5);
    const auto learn = ReportsOf(run, Id::learn);
    ASSERT_EQ(learn.size(), 1u);
    EXPECT_EQ(learn[0], std::make_pair(thresholds[0].first, 0.0));
    EXPECT_EQ(run.LastReported(Id::learn_result), 0.5); // Set
    EXPECT_EQ(ReportsOf(run, Id::learn_result)[thresholds[0].first - 1].second, 0.0);

    // The processor took the threshold over: it is in the state.
    Ptr<MemoryStream> state = MakeObject<MemoryStream>();
    fresh.component()->getState(state.get());
    Ptr<MemoryStream> again = MakeObject<MemoryStream>(state->bytes());
    PluginInstance restored(GateModule());
    restored.Initialize();
    restored.component()->setState(again.get());
    EXPECT_NEAR(restored.controller()->normalizedParamToPlain(Id::threshold,
                                                              restored.controller()->getParamNormalized(Id::threshold)),
                learned, 1e-9);
  }
}

TEST_F(GateLearn, SteadyNoiseAloneReportsThatThereIsNoQuietPassage)
{
  // Learn listens on for up to 12 s while it finds no quiet passage.
  GateRun run(instance, BusPlan::Main(1), block);
  const std::vector<double> input = PinkNoise(13 * 48000, -30, 8);
  run.Set(Id::learn, 1);
  run.Run({input});
  EXPECT_EQ(ReportsOf(run, Id::learn).at(0).first, (12 * 48000 - 1) / block);
  EXPECT_TRUE(ReportsOf(run, Id::threshold).empty());
  const auto learn = ReportsOf(run, Id::learn);
  ASSERT_EQ(learn.size(), 1u);
  EXPECT_EQ(learn[0].second, 0.0);
  EXPECT_EQ(run.LastReported(Id::learn_result), 1.0); // No quiet passage
  EXPECT_EQ(ParameterText(Id::learn_result, run.LastReported(Id::learn_result)), "No quiet passage");
}
} // namespace
} // namespace Varo::Testing
