/*
 * Checks how the controller saves and restores its state, byte for byte. The state is five
 * little-endian doubles in parameter order, 40 bytes, followed by a 4-byte bypass flag. Tests
 * write a known state, often cut short or through a failing stream, then read it back with `State`
 * and look at the bypass parameter.
 */
#include "products/expander/blackbox/expander_fixture.h"
#include "support/state_bytes.h"

#include <bit>
#include <cmath>

namespace Varo::Testing
{
namespace
{
using StateTest = ExpanderTest;

// Each double has its lowest byte first, so 10.0, or 0x4024000000000000, ends in 24 40.
TEST_F(StateTest, FreshStateIsTheDefaultsAndNoBypass)
{
  const std::vector<std::uint8_t> expected = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x40, // 10.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x40, // 10.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 0.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, // 2.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, // -2.0
    0x00, 0x00, 0x00, 0x00,                         // not bypassed
  };
  EXPECT_EQ(State(), expected);
}

TEST_F(StateTest, WritesTheBlockAndTheFlagInTwoWritesWithoutCounters)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  ASSERT_EQ(controller().getState(stream.get()), Vst::kResultOk);
  ASSERT_EQ(stream->calls().size(), 2u);
  EXPECT_EQ(stream->calls()[0].requested, 40);
  EXPECT_EQ(stream->calls()[1].requested, 4);
  EXPECT_FALSE(stream->calls()[0].counter_given);

  // A stream that refuses writes is not the plug-in's failure.
  Ptr<MemoryStream> refusing = MakeObject<MemoryStream>(std::vector<std::uint8_t>{}, StreamFaults{-1, true, true});
  // Saving still answers kResultOk, so a host can't learn from the result that nothing was stored.
  EXPECT_EQ(controller().getState(refusing.get()), Vst::kResultOk);
}

TEST_F(StateTest, RestoresEveryValueBitForBitAndTheBypass)
{
  // Uneven values on purpose: a detour through the normalized range of 0 to 1 could change their
  // last bits, and comparing bytes would show it.
  const std::vector<std::uint8_t> saved = StateBytes({3.3333333333, 77.5, -12.25, 17.0, -3.75}, 1);
  ASSERT_EQ(SetState(saved), Vst::kResultOk);
  EXPECT_EQ(State(), saved);
  EXPECT_EQ(controller().getParamNormalized(bypass_id), 1.0);
}

// A flag of 7 is read as on and saved again as 1, so the original number is not kept.
TEST_F(StateTest, AnyNonZeroBypassValueBypasses)
{
  ASSERT_EQ(SetState(StateBytes({10, 10, 0, 2, -2}, 7)), Vst::kResultOk);
  EXPECT_EQ(State(), StateBytes({10, 10, 0, 2, -2}, 1));
}

TEST_F(StateTest, ValuesOutsideTheRangesAreLimitedAndNaNTakesTheDefault)
{
  ASSERT_EQ(SetState(StateBytes({500.0, std::nan(""), -80.0, 0.5, 9.0}, 0)), Vst::kResultOk);
  // In order: 500 falls to 100, NaN becomes the default 10, -80 rises to -60, 0.5 rises to 1 and 9
  // falls to 0.
  EXPECT_EQ(StateValues(State()), (std::array<double, 5>{100.0, 10.0, -60.0, 1.0, 0.0}));
}

TEST_F(StateTest, StateWithoutBypassRestoresTheValuesAndReportsFailure)
{
  // Turns bypass on first. The 40 bytes that follow have no flag, so bypass must stay on even
  // though the values change.
  SetState(StateBytes({10, 10, 0, 2, -2}, 1));
  std::vector<std::uint8_t> bytes = StateBytes({20.0, 30.0, -6.0, 4.0, -1.0}, 0);
  bytes.resize(40);
  EXPECT_EQ(SetState(bytes), Vst::kResultFalse);
  EXPECT_EQ(StateValues(State()), (std::array<double, 5>{20.0, 30.0, -6.0, 4.0, -1.0}));
  EXPECT_EQ(controller().getParamNormalized(bypass_id), 1.0);
}

TEST_F(StateTest, ShortStateRestoresOnlyTheValuesItHolds)
{
  std::vector<std::uint8_t> bytes = StateBytes({20.0, 30.0, -6.0, 4.0, -1.0}, 0);
  // 16 bytes hold two doubles, so 20 and 30 arrive and the other three values stay.
  bytes.resize(16);
  for (bool short_read_fails : {true, false})
  {
    SCOPED_TRACE(short_read_fails);
    // Resets the values on each pass, otherwise the second would find 20 and 30 already there.
    SetState(StateBytes({10, 10, 0, 2, -2}, 0));
    SetState(bytes, StreamFaults{-1, short_read_fails, false});
    EXPECT_EQ(StateValues(State()), (std::array<double, 5>{20.0, 30.0, 0.0, 2.0, -2.0}));
  }
}

TEST_F(StateTest, StreamThatFailsPartWayKeepsWhatItDelivered)
{
  SetState(StateBytes({10, 10, 0, 2, -2}, 0));
  // 24 bytes deliver three doubles. The flag of 1 is never reached, so bypass stays off.
  EXPECT_EQ(SetState(StateBytes({20.0, 30.0, -6.0, 4.0, -1.0}, 1), StreamFaults{24, true, false}), Vst::kResultFalse);
  EXPECT_EQ(StateValues(State()), (std::array<double, 5>{20.0, 30.0, -6.0, 2.0, -2.0}));
  EXPECT_EQ(controller().getParamNormalized(bypass_id), 0.0);
}

TEST_F(StateTest, RestoredValuesReachTheSignalChain)
{
  // Threshold -60 dB: a quiet tone that the default 0 dB threshold would gate passes.
  SetState(StateBytes({10, 10, -60, 2, -2}, 0));
  MonoProcessing processing(instance, {44100, 512, Vst::kSample64});
  std::vector<double> tone(8192);
  for (size_t i = 0; i < tone.size(); ++i)
  {
    // Peaks at -40 dB, 20 dB above the restored threshold.
    tone[i] = 0.01 * std::sin(0.05 * static_cast<double>(i));
  }
  const std::vector<double> output = Render(processing, tone, 512);
  double in = 0, out = 0;
  // Skips the first half, where the gain may still be settling.
  for (size_t i = tone.size() / 2; i < tone.size(); ++i)
  {
    in += tone[i] * tone[i];
    out += output[i] * output[i];
  }
  EXPECT_NEAR(out / in, 1.0, 0.01);
}
} // namespace
} // namespace Varo::Testing
