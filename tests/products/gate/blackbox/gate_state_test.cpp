/*
 * Saves and restores the gate plugin's state through its VST3 interfaces and checks both halves:
 * the component's bytes, decoded by Saved, and the values the controller reports. Component state
 * is a 12-byte header followed by 12-byte pairs of id and value; controller state is a separate
 * block with its own tag. Most tests build bytes with GateStateOf, hand them over, then read the
 * state back and count the calls the handler received. The last test renders audio before and
 * after a restore.
 */
#include "products/gate/blackbox/gate_fixture.h"
#include "support/gate_state_bytes.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace Varo::Testing
{
namespace
{
using GateStateRestore = GateTest;

// The plain value the component's state holds for `id`.
double Saved(const std::vector<std::uint8_t>& state, std::uint32_t id)
{
  // Starts behind the 12-byte header and steps a pair at a time; the bound admits whole pairs
  // only, so a shorter tail is never read past its end.
  for (std::size_t at = 12; at + 12 <= state.size(); at += 12)
  {
    std::uint32_t pair_id = 0;
    std::uint64_t bits = 0;
    for (int byte = 0; byte < 4; ++byte)
    {
      // Both fields are little-endian, put together byte by byte so the result does not depend on
      // the machine's own byte order.
      pair_id |= static_cast<std::uint32_t>(state[at + byte]) << (8 * byte);
    }
    for (int byte = 0; byte < 8; ++byte)
    {
      bits |= static_cast<std::uint64_t>(state[at + 4 + byte]) << (8 * byte);
    }
    if (pair_id == id)
    {
      return std::bit_cast<double>(bits);
    }
  }
  // Stands for "no such pair". The tests compare against it to prove that an id is absent, so it
  // must stay a value none of them stores.
  return -12345;
}

TEST_F(GateStateRestore, DefaultStateHoldsEverySettingButLearn)
{
  const std::vector<std::uint8_t> state = State();
  // 264 bytes: the header and 21 pairs. A control added to the saved state changes this size and
  // the count in byte 8 together.
  ASSERT_EQ(state.size(), 12u + 21 * 12);
  EXPECT_EQ(std::string(state.begin(), state.begin() + 4), "VGat");
  EXPECT_EQ(state[4], 1);
  EXPECT_EQ(state[8], 21);
  EXPECT_EQ(Saved(state, Id::threshold), -40);
  EXPECT_EQ(Saved(state, Id::ratio), 100);
  EXPECT_EQ(Saved(state, Id::highpass), 10);
  EXPECT_EQ(Saved(state, Id::learn), -12345);
}

TEST_F(GateStateRestore, RoundTripsAndTellsTheHostOnceValuesChange)
{
  // Pairs are keyed by numeric id, in no particular order: 17 comes after 19 here. Seven values
  // change, yet the host must get a single restart call.
  const std::vector<std::uint8_t> state =
    GateStateOf({{0, -55.5}, {2, 4}, {4, -100}, {11, 1}, {16, 30}, {19, 1}, {17, -6}});
  ASSERT_EQ(SetState(state), Vst::kResultOk);
  EXPECT_EQ(handler->Count(HandlerCall::Kind::kRestartComponent), 1u);
  EXPECT_EQ(handler->Calls().back().flags & Vst::kParamValuesChanged, Vst::kParamValuesChanged);
  const std::vector<std::uint8_t> saved = State();
  EXPECT_EQ(Saved(saved, Id::threshold), -55.5);
  EXPECT_EQ(Saved(saved, Id::ratio), 4);
  EXPECT_EQ(Saved(saved, Id::range), -100);
  EXPECT_EQ(Saved(saved, Id::bypass), 1);
  // Missing ones are back at their defaults.
  EXPECT_EQ(Saved(saved, Id::knee), 6);
  EXPECT_NEAR(controller().normalizedParamToPlain(Id::threshold, controller().getParamNormalized(Id::threshold)), -55.5,
              1e-9);
  EXPECT_EQ(controller().getParamNormalized(Id::bypass), 1);
  EXPECT_EQ(controller().getParamNormalized(Id::sidechain), 1);

  // The same values again change nothing: no restart.
  handler->Clear();
  // Both entry points get the state that is already in force, as a host may send it to each side
  // in turn.
  ASSERT_EQ(SetState(saved), Vst::kResultOk);
  ASSERT_EQ(SetComponentState(saved), Vst::kResultOk);
  EXPECT_EQ(handler->Count(HandlerCall::Kind::kRestartComponent), 0u);
  EXPECT_EQ(State(), saved);
}

TEST_F(GateStateRestore, SetComponentStateAloneRestoresBothSides)
{
  ASSERT_EQ(SetComponentState(GateStateOf({{0, -62}, {8, 10}})), Vst::kResultOk);
  EXPECT_EQ(Saved(State(), Id::threshold), -62);
  EXPECT_NEAR(controller().normalizedParamToPlain(Id::threshold, controller().getParamNormalized(Id::threshold)), -62,
              1e-9);
  EXPECT_EQ(handler->Count(HandlerCall::Kind::kRestartComponent), 1u);
  const Vst::int32 flags = handler->Calls().back().flags;
  EXPECT_EQ(flags, Vst::kParamValuesChanged | Vst::kLatencyChanged);
  // Id 8 was set to 10 ms, and 441 samples are 10 ms at 44.1 kHz. That is why the flags above must
  // include the latency change.
  EXPECT_EQ(processor().getLatencySamples(), 441u);
}

TEST_F(GateStateRestore, UnknownIdsAreIgnoredAndValuesClamped)
{
  // 12 comes back as 0 and 1e9 as 2000, the nearest ends of their ranges. A NaN has no nearest
  // end, so the knee returns to its default of 6. Ids 77 and 100 are dropped without failing the
  // load.
  ASSERT_EQ(SetState(GateStateOf({{0, 12}, {77, 5}, {100, -3}, {3, std::nan("")}, {6, 1e9}})), Vst::kResultOk);
  const std::vector<std::uint8_t> saved = State();
  EXPECT_EQ(Saved(saved, Id::threshold), 0);
  EXPECT_EQ(Saved(saved, Id::knee), 6);
  EXPECT_EQ(Saved(saved, Id::hold), 2000);
  EXPECT_EQ(Saved(saved, 77), -12345);
}

TEST_F(GateStateRestore, ALaterVersionWithMoreFieldsRestoresTheKnownOnes)
{
  // Marked version 2, with one unknown id among the pairs and 13 further bytes behind them, more
  // than a whole pair. Saving afterwards writes version 1 again.
  const std::vector<std::uint8_t> later =
    GateStateOf({{0, -33}, {40, 2}, {15, 25}}, 2, "VGat", {'e', 'x', 't', 'r', 'a', 1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(SetState(later), Vst::kResultOk);
  const std::vector<std::uint8_t> saved = State();
  EXPECT_EQ(Saved(saved, Id::threshold), -33);
  EXPECT_EQ(Saved(saved, Id::link), 25);
  EXPECT_EQ(saved[4], 1);
}

TEST_F(GateStateRestore, ControllerStateHoldsOnlyTheEditorScale)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  ASSERT_EQ(controller().getState(stream.get()), Vst::kResultOk);
  // Tag, version 2, scale 100 and flags 0, the numbers each as four little-endian bytes.
  EXPECT_EQ(stream->bytes(), (std::vector<std::uint8_t>{'V', 'G', 'e', 'd', 2, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}));
  // A state of the first version, without flags, and an empty one (a preset
  // file's without the editor's) load; neither asks the host for anything.
  Ptr<MemoryStream> empty = MakeObject<MemoryStream>();
  EXPECT_EQ(controller().setState(empty.get()), Vst::kResultOk);
  Ptr<MemoryStream> scaled =
    MakeObject<MemoryStream>(std::vector<std::uint8_t>{'V', 'G', 'e', 'd', 1, 0, 0, 0, 150, 0, 0, 0});
  EXPECT_EQ(controller().setState(scaled.get()), Vst::kResultOk);
  EXPECT_TRUE(handler->Calls().empty());
  Ptr<MemoryStream> again = MakeObject<MemoryStream>();
  controller().getState(again.get());
  EXPECT_EQ(again->bytes()[8], 150);
  // The component's state is no controller state, and changes no value.
  const std::vector<std::uint8_t> before = State();
  Ptr<MemoryStream> component_bytes = MakeObject<MemoryStream>(GateStateOf({{0, -10}}));
  // Refused for its tag: the component writes VGat where the controller expects VGed.
  EXPECT_EQ(controller().setState(component_bytes.get()), Vst::kResultFalse);
  EXPECT_EQ(State(), before);
}

TEST_F(GateStateRestore, AControllerStateThatAsksForLearnSwitchesItOnThroughTheHostOnce)
{
  // The last four bytes are the flags; the 1 in them is the request for Learn, and 125 is the
  // editor scale.
  const std::vector<std::uint8_t> asking = {'V', 'G', 'e', 'd', 2, 0, 0, 0, 125, 0, 0, 0, 1, 0, 0, 0};
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(asking);
  ASSERT_EQ(controller().setState(stream.get()), Vst::kResultOk);
  // As a click on the button: the host hands it to the processor.
  const std::vector<HandlerCall> calls = handler->Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, HandlerCall::Kind::kBeginEdit);
  EXPECT_EQ(calls[1].kind, HandlerCall::Kind::kPerformEdit);
  EXPECT_EQ(calls[1].value, 1.0);
  EXPECT_EQ(calls[2].kind, HandlerCall::Kind::kEndEdit);
  for (const HandlerCall& call : calls)
  {
    EXPECT_EQ(call.id, Id::learn);
  }
  EXPECT_EQ(controller().getParamNormalized(Id::learn), 1.0);

  // The controller's own save keeps the scale and never asks again.
  const std::vector<std::uint8_t> saved = SavedBytes(controller());
  EXPECT_EQ(saved, (std::vector<std::uint8_t>{'V', 'G', 'e', 'd', 2, 0, 0, 0, 125, 0, 0, 0, 0, 0, 0, 0}));
  handler->Clear();
  Ptr<MemoryStream> again = MakeObject<MemoryStream>(saved);
  ASSERT_EQ(controller().setState(again.get()), Vst::kResultOk);
  EXPECT_TRUE(handler->Calls().empty());

  // Without a handler there is no host to ask: Learn stays off.
  PluginInstance unhandled(GateModule());
  unhandled.Initialize();
  Ptr<MemoryStream> once_more = MakeObject<MemoryStream>(asking);
  ASSERT_EQ(unhandled.controller()->setState(once_more.get()), Vst::kResultOk);
  EXPECT_EQ(unhandled.controller()->getParamNormalized(Id::learn), 0.0);
}

TEST_F(GateStateRestore, TheProcessorFollowsARestoredState)
{
  GateRun run(instance, BusPlan::Main(1));
  const std::vector<double> input = Square(9600, -12);
  const Signal before = run.Run({input});
  ASSERT_EQ(SetState(GateStateOf({{17, -12}})), Vst::kResultOk);
  const Signal after = run.Run({input});
  // Comparing the two renders cancels whatever gain the gate itself applies, leaving the -12 dB of
  // id 17. Only the second half is measured, after the change has settled.
  EXPECT_NEAR(GainDb(after[0], input, 4800, 9600) - GainDb(before[0], input, 4800, 9600), -12, 0.1);
}
} // namespace
} // namespace Varo::Testing
