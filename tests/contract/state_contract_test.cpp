// The state a host saves and restores: both halves refuse null streams, a
// saved state restores as itself by either way in, and a state that cannot
// be read whole changes nothing.
#include "contract/module_contract.h"

namespace Varo::Testing
{
namespace
{
using StateContract = ModuleContract;

TEST_P(StateContract, NullStreamsAreRefused)
{
  EXPECT_EQ(component().getState(nullptr), Vst::kInvalidArgument);
  EXPECT_EQ(component().setState(nullptr), Vst::kInvalidArgument);
  EXPECT_EQ(controller().getState(nullptr), Vst::kInvalidArgument);
  EXPECT_EQ(controller().setState(nullptr), Vst::kInvalidArgument);
  EXPECT_EQ(controller().setComponentState(nullptr), Vst::kInvalidArgument);
}

TEST_P(StateContract, ASavedStateRestoresAsItselfByEitherWayInAndTellsTheHostNothing)
{
  // Taken before anything is set, so this is the size of the state with defaults.
  EXPECT_EQ(State().size(), module().state_size);
  // Moves away from the defaults first; otherwise a restore that did nothing would pass.
  ASSERT_EQ(SetState(contract().edited_state), Vst::kResultOk);
  const std::vector<std::uint8_t> saved = State();
  // Where the controller carries the state, the component must still save one of the same size.
  EXPECT_EQ(SavedBytes(component()).size(), saved.size());
  // Forgets what the first restore asked for, so the count at the end covers only the three
  // restores below.
  handler->Clear();
  ASSERT_EQ(SetState(saved), Vst::kResultOk);
  EXPECT_EQ(State(), saved);
  // For a module with its state in the controller this is a second way in; for the others it
  // repeats the way SetState took.
  ASSERT_EQ(SetComponentState(saved), Vst::kResultOk);
  EXPECT_EQ(State(), saved);
  ASSERT_EQ(SetControllerComponentState(saved), Vst::kResultOk);
  EXPECT_EQ(State(), saved);
  EXPECT_EQ(handler->Count(HandlerCall::Kind::kRestartComponent), 0u);
}

TEST_P(StateContract, StatesThatCannotBeReadWholeChangeNothing)
{
  ASSERT_EQ(SetState(contract().edited_state), Vst::kResultOk);
  // The edited state is the reference, so falling back to the defaults counts as a change too.
  const std::vector<std::uint8_t> before = State();
  handler->Clear();
  for (const RefusedState& refused : contract().refused_states)
  {
    // Each damaged state is read from a stream that reports a short read as a failure and from one
    // that does not; the answer must be the same.
    for (const bool short_read_fails : {true, false})
    {
      SCOPED_TRACE(testing::Message() << refused.name << ", " << refused.bytes.size()
                                      << " bytes, short read fails: " << short_read_fails);
      const StreamFaults faults{-1, short_read_fails, false};
      EXPECT_EQ(SetComponentState(refused.bytes, faults), refused.result);
      // Checked after each way in, so a change is traced to the call that made it.
      EXPECT_EQ(State(), before);
      EXPECT_EQ(SetControllerComponentState(refused.bytes, faults), refused.result);
      EXPECT_EQ(State(), before);
    }
  }
  EXPECT_EQ(handler->Count(HandlerCall::Kind::kRestartComponent), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modules, StateContract, testing::ValuesIn(EveryModule()), ModuleName);
} // namespace
} // namespace Varo::Testing
