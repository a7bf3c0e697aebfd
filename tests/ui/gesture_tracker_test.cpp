// The gesture model both editors share, on its own: how presses, values and
// ends pair up with the host, how the pointer's movement is measured, and
// what a drag or a wheel notch is worth.
#include "ui/case_name.h"
#include "ui/recording_editor_host.h"

#include "ui/controls/gesture_tracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace Varo::Testing
{
namespace
{
using Varo::Testing::PrintTo;
using Kind = RecordingEditorHost::Kind;
using Call = RecordingEditorHost::Call;

// Stands for no control as well as for no parameter, since both are plain indices that start at 0.
constexpr int nothing = GestureTracker::nothing;
constexpr MouseModifiers left_button{.left = true};
constexpr MouseModifiers right_button{.right = true};

// One row of the table: a gesture run on a fresh tracker, the host calls it must cause, in order,
// and the state it must leave behind.
struct PairingCase
{
  const char* name;
  std::function<void(GestureTracker&)> gesture;
  std::vector<Call> expected;
  // What the tracker holds afterwards.
  int held;
  // Kept apart from `held` because a control without a parameter can be held while no edit is
  // open.
  int open_edit;
};

// The numbers in a call are the parameter, then the value, then the pointer position, which is why
// a menu call carries a 0 before its x and y. Some gestures also check what Press or OfferMenu
// returns, so a failure can come from inside the row's function.
const PairingCase pairing_cases[] = {
  {"APressBeginsTheEditOfItsParameterAndTheEndEndsIt",
   [](GestureTracker& gestures)
   {
     gestures.Press(1, 3, 10, 20, left_button);
     gestures.End();
   },
   {{Kind::begin_edit, 3}, {Kind::end_edit, 3}},
   nothing,
   nothing},
  {"APressHoldsItsControlUntilTheEnd",
   [](GestureTracker& gestures) { gestures.Press(1, 3, 10, 20, left_button); },
   {{Kind::begin_edit, 3}},
   1,
   3},
  {"ARightPressAsksForTheMenuAndHoldsNothing",
   [](GestureTracker& gestures) { EXPECT_FALSE(gestures.Press(1, 3, 10, 20, right_button)); },
   {{Kind::popup_menu, 3, 0, 10, 20}},
   nothing,
   nothing},
  {"ARightPressOnAControlWithoutAParameterHoldsIt",
   [](GestureTracker& gestures) { EXPECT_TRUE(gestures.Press(0, nothing, 10, 20, right_button)); },
   {},
   0,
   nothing},
  {"APressOnNothingEndsTheEditBefore",
   [](GestureTracker& gestures)
   {
     gestures.Press(1, 3, 10, 20, left_button);
     // A press on nothing still closes the edit left open by the press before. Otherwise the host
     // would wait for an end that never comes.
     EXPECT_FALSE(gestures.Press(nothing, nothing, 0, 0, left_button));
   },
   {{Kind::begin_edit, 3}, {Kind::end_edit, 3}},
   nothing,
   nothing},
  {"ASecondPressEndsTheFirstsEditBeforeItsOwnBegins",
   [](GestureTracker& gestures)
   {
     gestures.Press(1, 3, 10, 20, left_button);
     // No End comes between the presses, so the second one has to close parameter 3 before it
     // opens 4. The host never sees two edits open at once.
     gestures.Press(2, 4, 30, 20, left_button);
   },
   {{Kind::begin_edit, 3}, {Kind::end_edit, 3}, {Kind::begin_edit, 4}},
   2,
   4},
  {"ARightPressDuringADragEndsItBeforeTheMenu",
   [](GestureTracker& gestures)
   {
     gestures.Press(1, 3, 10, 20, left_button);
     // With both buttons down the right one decides: the menu for parameter 4 is asked for and no
     // edit of it begins.
     gestures.Press(2, 4, 30, 20, {.left = true, .right = true});
   },
   {{Kind::begin_edit, 3}, {Kind::end_edit, 3}, {Kind::popup_menu, 4, 0, 30, 20}},
   nothing,
   nothing},
  {"AValueInsideTheOpenEditJoinsIt",
   [](GestureTracker& gestures)
   {
     gestures.Press(1, 3, 10, 20, left_button);
     gestures.Perform(3, 0.25);
     // The second value goes out without another begin, so the host sees the whole drag as one
     // edit.
     gestures.Perform(3, 0.5);
     gestures.End();
   },
   {{Kind::begin_edit, 3}, {Kind::set_param, 3, 0.25}, {Kind::set_param, 3, 0.5}, {Kind::end_edit, 3}},
   nothing,
   nothing},
  {"AValueWithoutAPressComesAsAnEditOfItsOwn",
   [](GestureTracker& gestures) { gestures.Perform(2, 0.75); },
   {{Kind::begin_edit, 2}, {Kind::set_param, 2, 0.75}, {Kind::end_edit, 2}},
   nothing,
   nothing},
  {"AValueOfAnotherParameterEndsTheOpenEditFirst",
   [](GestureTracker& gestures)
   {
     gestures.Press(1, 3, 10, 20, left_button);
     gestures.Perform(2, 0.75);
     // Adds no call. The edit of 3 was closed by the foreign value, and that value's own edit of 2
     // was closed at once.
     gestures.End();
   },
   {{Kind::begin_edit, 3}, {Kind::end_edit, 3}, {Kind::begin_edit, 2}, {Kind::set_param, 2, 0.75}, {Kind::end_edit, 2}},
   nothing,
   nothing},
  {"AValueWithoutAParameterReachesNoHost",
   [](GestureTracker& gestures)
   {
     // Control 0 is held although it has no parameter, so the press opens no edit and the value
     // below has nowhere to go.
     gestures.Press(0, nothing, 10, 20, left_button);
     gestures.Perform(nothing, 0.5);
   },
   {},
   0,
   nothing},
  {"EndingTwiceEndsOnce",
   [](GestureTracker& gestures)
   {
     gestures.Press(1, 3, 10, 20, left_button);
     gestures.End();
     // By now no edit is open, so a repeated end must not send the host a second end_edit.
     gestures.End();
   },
   {{Kind::begin_edit, 3}, {Kind::end_edit, 3}},
   nothing,
   nothing},
  {"OfferingTheMenuNeedsTheRightButtonAndAParameter",
   [](GestureTracker& gestures)
   {
     EXPECT_FALSE(gestures.OfferMenu(3, 1, 2, left_button));
     EXPECT_FALSE(gestures.OfferMenu(nothing, 1, 2, right_button));
     EXPECT_TRUE(gestures.OfferMenu(3, 1, 2, right_button));
   },
   {{Kind::popup_menu, 3, 0, 1, 2}},
   nothing,
   nothing},
};

// Each row gets its own host and tracker, so no open edit carries over from one case to the next.
class GesturePairing : public ::testing::TestWithParam<PairingCase>
{
};

TEST_P(GesturePairing, MakesExactlyTheseHostCalls)
{
  RecordingEditorHost host;
  GestureTracker gestures(host);
  GetParam().gesture(gestures);
  // Whole lists are compared, so an extra, missing or reordered call fails just as a wrong
  // parameter does.
  EXPECT_EQ(host.calls, GetParam().expected) << ::testing::PrintToString(host.calls);
  EXPECT_EQ(gestures.Held(), GetParam().held);
  EXPECT_EQ(gestures.OpenEdit(), GetParam().open_edit);
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Table, GesturePairing, ::testing::ValuesIn(pairing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr int largest = std::numeric_limits<int>::max();
constexpr int smallest = std::numeric_limits<int>::min();

// A press at one position followed by a single move to another.
struct MovementCase
{
  const char* name;
  int pressed_x;
  int pressed_y;
  int x;
  int y;
  // None when the tracker reports no movement.
  std::optional<GestureTracker::Movement> expected;
};

// Movement is the new position minus the old: (30, 20) after (40, 50) gives (-10, -30). From
// `smallest` to `largest` the true difference is about twice what an int holds, so it stops at
// `largest`, and the other way at `smallest`. Going from `largest` to 0 still fits and must come
// out exact.
const MovementCase movement_cases[] = {
  {"UpAndLeft", 40, 50, 30, 20, GestureTracker::Movement{-10, -30}},
  {"SidewaysOnly", 40, 50, 45, 50, GestureTracker::Movement{5, 0}},
  {"NotMoved", 40, 50, 40, 50, std::nullopt},
  {"AcrossTheWholeRangeDown", 0, smallest, 0, largest, GestureTracker::Movement{0, largest}},
  {"AcrossTheWholeRangeUp", largest, largest, smallest, smallest, GestureTracker::Movement{smallest, smallest}},
  {"FromTheLargestToZero", largest, 0, 0, 0, GestureTracker::Movement{-largest, 0}},
};

class GestureMovement : public ::testing::TestWithParam<MovementCase>
{
};

TEST_P(GestureMovement, IsMeasuredFromTheLastPositionWithinWhatAnIntHolds)
{
  const MovementCase& test = GetParam();
  RecordingEditorHost host;
  GestureTracker gestures(host);
  gestures.Press(1, 3, test.pressed_x, test.pressed_y, left_button);
  const std::optional<GestureTracker::Movement> movement = gestures.Move(test.x, test.y);
  // An ASSERT, because the lines below read both movements and may do so only when both exist or
  // neither does.
  ASSERT_EQ(movement.has_value(), test.expected.has_value());
  if (movement)
  {
    EXPECT_EQ(movement->dx, test.expected->dx);
    EXPECT_EQ(movement->dy, test.expected->dy);
    // The next movement counts from here.
    EXPECT_FALSE(gestures.Move(test.x, test.y).has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GestureMovement, ::testing::ValuesIn(movement_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GestureMovementWithoutAPress, IsNeverReported)
{
  RecordingEditorHost host;
  GestureTracker gestures(host);
  // With no press yet there is no earlier position to measure from.
  EXPECT_FALSE(gestures.Move(10, 10).has_value());
  gestures.Press(1, 3, 0, 0, right_button);
  EXPECT_FALSE(gestures.Move(10, 10).has_value()) << "a right press holds nothing";
  gestures.Press(1, 3, 0, 0, left_button);
  // The end lets go of the control, so the position stored by the left press no longer counts.
  gestures.End();
  EXPECT_FALSE(gestures.Move(20, 20).has_value()) << "after the end";
}

// `change` is already worked out by the tracker when the table is built, so the test body only
// compares two numbers.
struct ChangeCase
{
  const char* name;
  double change;
  double expected;
};

// Screen rows grow downwards, so a knob's span up the screen is negative.
const ChangeCase change_cases[] = {
  {"DragAKnobsHeightTimesItsGearingUp", GestureTracker::DragChange(-172, -43, 4, left_button), 1.0},
  {"DragAPixelDown", GestureTracker::DragChange(1, -43, 4, left_button), -1.0 / 172},
  {"ShiftMakesTheDragTenTimesFiner", GestureTracker::DragChange(-172, -43, 4, {.shift = true}), 0.1},
  {"ControlMakesTheDragTenTimesFiner", GestureTracker::DragChange(-172, -43, 4, {.control = true}), 0.1},
  {"AltChangesNothing", GestureTracker::DragChange(-172, -43, 4, {.alt = true}), 1.0},
  {"DragAlongAPositiveSpan", GestureTracker::DragChange(125, 250, 1, left_button), 0.5},
  {"AWheelNotch", GestureTracker::WheelChange(1, 0, {}), 0.01},
  {"AFineWheelNotch", GestureTracker::WheelChange(-3, 0, {.control = true}), -0.003},
  {"ANotchOfAParameterWithStepsIsAStep", GestureTracker::WheelChange(2, 4, {}), 0.5},
  {"StepsAreNotMadeFiner", GestureTracker::WheelChange(-1, 2, {.shift = true}), -0.5},
  {"NoNotch", GestureTracker::WheelChange(0, 0, {}), 0.0},
};

class GestureChange : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(GestureChange, MovesTheValueByItsShareOfTheRange)
{
  // A drag is worth its pixels divided by span times gearing: -172 / (-43 * 4) is 1, and one pixel
  // down is -1 / 172. Shift or control divides that by ten. A wheel notch is worth 0.01, or 0.001
  // when fine, but with 4 steps it is worth a quarter whatever key is held. The tolerance allows
  // for rounding in these divisions.
  EXPECT_NEAR(GetParam().change, GetParam().expected, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Table, GestureChange, ::testing::ValuesIn(change_cases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace Varo::Testing
