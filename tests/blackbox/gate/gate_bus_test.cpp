/*
 * Checks from the host's side which buses the gate offers and which speaker arrangements it agrees
 * to. Bus records come from component() and arrangements from processor(), so the tests also show
 * that both interfaces describe the same state. Expected values sit in tables, and SCOPED_TRACE
 * names the row that failed. The arrangement test runs its rows on one instance, so a row starts
 * from whatever the row before it left behind.
 */
#include "gate_fixture.h"

#include "host/vst3/text.h"

namespace Varo::Testing
{
namespace
{
using GateBuses = GateTest;

TEST_F(GateBuses, MainBusesThenAnInactiveSidechain)
{
  EXPECT_EQ(component().getBusCount(Vst::kAudio, Vst::kInput), 2);
  EXPECT_EQ(component().getBusCount(Vst::kAudio, Vst::kOutput), 1);
  EXPECT_EQ(component().getBusCount(Vst::kEvent, Vst::kInput), 0);
  const struct
  {
    Vst::BusDirection direction;
    Vst::int32 index;
    const char* name;
    Vst::BusType type;
    Vst::uint32 flags;
  } buses[] = {
    {Vst::kInput, 0, "Input", Vst::kMain, Vst::kDefaultActive},
    {Vst::kInput, 1, "Sidechain", Vst::kAux, 0},
    {Vst::kOutput, 0, "Output", Vst::kMain, Vst::kDefaultActive},
  };
  for (const auto& bus : buses)
  {
    SCOPED_TRACE(bus.name);
    Vst::BusInfo info{};
    // A refused query ends the test here, because the checks below would then compare the zeros
    // from info{}.
    ASSERT_EQ(component().getBusInfo(Vst::kAudio, bus.direction, bus.index, info), Vst::kResultOk);
    EXPECT_EQ(info.mediaType, Vst::kAudio);
    EXPECT_EQ(info.direction, bus.direction);
    EXPECT_EQ(NarrowText(info.name), bus.name);
    EXPECT_EQ(info.busType, bus.type);
    EXPECT_EQ(info.flags, bus.flags);
    EXPECT_EQ(info.channelCount, 2);
    Vst::SpeakerArrangement arrangement = 0;
    ASSERT_EQ(processor().getBusArrangement(bus.direction, bus.index, arrangement), Vst::kResultOk);
    EXPECT_EQ(arrangement, Vst::kStereo);
  }
  Vst::BusInfo info{};
  // Indices count from zero within one media type and direction. With two audio inputs, one audio
  // output and no event input, the first invalid indices are 2, 1 and 0.
  EXPECT_EQ(component().getBusInfo(Vst::kAudio, Vst::kInput, 2, info), Vst::kResultFalse);
  EXPECT_EQ(component().getBusInfo(Vst::kAudio, Vst::kOutput, 1, info), Vst::kResultFalse);
  EXPECT_EQ(component().getBusInfo(Vst::kEvent, Vst::kInput, 0, info), Vst::kResultFalse);
  // Activation follows the same index range: the sidechain at 1 can be switched on although it
  // starts inactive, and 2 is refused.
  EXPECT_EQ(component().activateBus(Vst::kAudio, Vst::kInput, 1, true), Vst::kResultOk);
  EXPECT_EQ(component().activateBus(Vst::kAudio, Vst::kInput, 2, true), Vst::kResultFalse);
}

TEST_F(GateBuses, TakesMonoAndStereoAndSuggestsTheNearestForTheRest)
{
  using Vst::kMono, Vst::kStereo;
  // One speaker, like mono, but a different arrangement value. Its refusal shows that the gate
  // compares arrangements and not just channel counts.
  constexpr Vst::SpeakerArrangement left = Vst::kSpeakerL;
  constexpr Vst::SpeakerArrangement surround = 0x3F;
  constexpr Vst::SpeakerArrangement none = 0;
  const struct
  {
    Vst::SpeakerArrangement main_in;
    Vst::SpeakerArrangement key;
    Vst::SpeakerArrangement main_out;
    Vst::tresult result;
    Vst::SpeakerArrangement suggested_main;
    Vst::SpeakerArrangement suggested_key;
  } cases[] = {
    {kStereo, kStereo, kStereo, Vst::kResultOk, kStereo, kStereo},
    {kMono, kMono, kMono, Vst::kResultOk, kMono, kMono},
    {kMono, kStereo, kMono, Vst::kResultOk, kMono, kStereo},
    {kStereo, kMono, kStereo, Vst::kResultOk, kStereo, kMono},
    {kMono, kMono, kStereo, Vst::kResultFalse, kMono, kMono},
    {kStereo, kStereo, kMono, Vst::kResultFalse, kStereo, kStereo},
    {surround, kMono, surround, Vst::kResultFalse, kStereo, kMono},
    {left, left, left, Vst::kResultFalse, kMono, kMono},
    {kStereo, surround, kStereo, Vst::kResultFalse, kStereo, kStereo},
    {none, none, none, Vst::kResultFalse, kMono, kMono},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(testing::Message() << row.main_in << " " << row.key << " " << row.main_out);
    Vst::SpeakerArrangement inputs[] = {row.main_in, row.key};
    Vst::SpeakerArrangement output = row.main_out;
    // A refused call still changes the arrangement to the suggestion. In the fifth row mono in
    // with stereo out is refused, and the mono read back cannot be left over from the fourth row,
    // which ended in stereo.
    EXPECT_EQ(processor().setBusArrangements(inputs, 2, &output, 1), row.result);
    Vst::SpeakerArrangement main_in = 0, key = 0, main_out = 0;
    ASSERT_EQ(processor().getBusArrangement(Vst::kInput, 0, main_in), Vst::kResultOk);
    ASSERT_EQ(processor().getBusArrangement(Vst::kInput, 1, key), Vst::kResultOk);
    ASSERT_EQ(processor().getBusArrangement(Vst::kOutput, 0, main_out), Vst::kResultOk);
    // Main input and output share one expected column, because the gate keeps them equal and lets
    // the input decide when they disagree.
    EXPECT_EQ(main_in, row.suggested_main);
    EXPECT_EQ(main_out, row.suggested_main);
    EXPECT_EQ(key, row.suggested_key);
    Vst::BusInfo info{};
    component().getBusInfo(Vst::kAudio, Vst::kInput, 1, info);
    // The component's channel count has to follow the arrangement just negotiated through the
    // processor.
    EXPECT_EQ(info.channelCount, row.suggested_key == kMono ? 1 : 2);
  }
  Vst::SpeakerArrangement one = Vst::kMono;
  // Bus counts must match too: leaving out the inputs or adding a second output is refused.
  EXPECT_EQ(processor().setBusArrangements(nullptr, 0, &one, 1), Vst::kResultFalse);
  Vst::SpeakerArrangement two_outputs[] = {kStereo, kStereo};
  Vst::SpeakerArrangement inputs[] = {kStereo, kStereo};
  EXPECT_EQ(processor().setBusArrangements(inputs, 2, two_outputs, 2), Vst::kResultFalse);
}

TEST_F(GateBuses, ProcessesBothSampleSizesOnly)
{
  EXPECT_EQ(processor().canProcessSampleSize(Vst::kSample32), Vst::kResultOk);
  EXPECT_EQ(processor().canProcessSampleSize(Vst::kSample64), Vst::kResultOk);
  // The two valid sizes are 0 and 1, so 2 is the first value past them.
  EXPECT_EQ(processor().canProcessSampleSize(2), Vst::kResultFalse);
}
} // namespace
} // namespace Varo::Testing
