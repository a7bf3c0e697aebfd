/*
 * Drives an editor with simulated mouse input and compares the knob values, and the calls a
 * recording host receives, with what each gesture should cause. A left press captures a knob and
 * begins an edit, drags and wheel notches report values, and a release, a lost capture or another
 * press ends the edit. Plain dragging covers the whole range from 0 to 1 in 172 pixels, so 43
 * pixels are a quarter. Calls pile up in the host in order, so a test that cares only about later
 * ones clears them first.
 */
#include "ui/case_name.h"
#include "ui/expander_editor_fixture.h"

#include <limits>
#include <vector>

namespace Varo::Testing
{
namespace
{
using Varo::Testing::PrintTo;

using Kind = RecordingEditorHost::Kind;
using Call = RecordingEditorHost::Call;

constexpr MouseModifiers left_button{.left = true};
constexpr MouseModifiers right_button{.right = true};

// Offers two ways to drag. DragKnob does a press and a series of moves in one go, while Press and
// DragBy split them and share drag_y, so Press must come first. None of them releases the button,
// which leaves the edit open and the knob captured.
class KnobGestures : public ExpanderEditorTest
{
protected:
  // Presses on the knob's centre and drags it by the given vertical moves.
  void DragKnob(int index, const std::vector<int>& moves, const MouseModifiers& modifiers = left_button)
  {
    // The moves are relative but the editor takes positions, so they are added up: -43 twice gives
    // 43 and then 86 pixels above the centre.
    int y = knob_centre_y;
    editor.OnMouseDown(KnobCentreX(index), y, modifiers);
    for (const int move : moves)
    {
      y += move;
      editor.OnMouseDrag(KnobCentreX(index), y, modifiers);
    }
  }

  void DragBy(int index, int dy, const MouseModifiers& modifiers = left_button)
  {
    // The new position is stored as well as sent, so the next call continues from here.
    editor.OnMouseDrag(KnobCentreX(index), drag_y += dy, modifiers);
  }

  void Press(int index, const MouseModifiers& modifiers = left_button)
  {
    // Starts again at the centre, so a position left by an earlier drag cannot leak into this one.
    drag_y = knob_centre_y;
    editor.OnMouseDown(KnobCentreX(index), drag_y, modifiers);
  }

  int drag_y = knob_centre_y;
};

struct SweepCase
{
  const char* name;
  std::vector<int> moves;
};

class FullSweep : public KnobGestures, public ::testing::WithParamInterface<SweepCase>
{
};

// The moves of each case add up to -172, so the result must not depend on how many mouse events
// the travel is split into. The tolerance allows for the rounding of up to 172 small additions.
TEST_P(FullSweep, DraggingUp172PixelsFromMinimumReachesMaximumAndNoFurther)
{
  editor.SetParameterFromPlug(3, 0.0);
  DragKnob(3, GetParam().moves);
  EXPECT_NEAR(Knob(3).Value(), 1.0, 1e-12);
  OpenWindow();
  EXPECT_EQ(ShownFrame(3), 43);

  // Drops the calls of the sweep, so the count below covers just the 50 moves past the end.
  host.calls.clear();
  int y = knob_centre_y - 172;
  for (int step = 0; step < 50; ++step)
  {
    editor.OnMouseDrag(KnobCentreX(3), --y, left_button);
  }
  // Exact this time, because the value is held at the limit instead of being summed up to it.
  // Every move is still reported, though the value no longer changes.
  EXPECT_EQ(Knob(3).Value(), 1.0);
  ASSERT_EQ(host.calls.size(), 50u);
  for (const Call& call : host.calls)
  {
    EXPECT_EQ(call, (Call{Kind::set_param, 3, 1.0}));
  }

  // Back down at once, with no travel to win back first.
  editor.OnMouseDrag(KnobCentreX(3), y + 1, left_button);
  // The pointer is 49 pixels above the point where the maximum was reached, yet one pixel down
  // already lowers the value by 1/172. Travel past the end is therefore discarded and not saved
  // up.
  EXPECT_NEAR(Knob(3).Value(), 1.0 - 1.0 / 172.0, 1e-12);
}

// The parentheses in the last case matter: they make 172 elements of -1, where braces would make a
// vector of the two numbers.
INSTANTIATE_TEST_SUITE_P(Moves, FullSweep,
                         ::testing::Values(SweepCase{"OneMove", {-172}}, SweepCase{"FourMoves", {-43, -43, -43, -43}},
                                           SweepCase{"PixelByPixel", std::vector<int>(172, -1)}),
                         [](const auto& info) { return info.param.name; });

struct GearingCase
{
  const char* name;
  MouseModifiers modifiers;
  int sweep;
};

class Gearing : public KnobGestures, public ::testing::WithParamInterface<GearingCase>
{
};

// With a sweep of 172 the steps are 86 pixels up to 0.5, 85 more to 171/172, which is still below
// 1, one more to 1.0, and 43 down to 0.75. With a sweep of 1720 they are 860, 859, 1 and 430
// pixels for the same values.
TEST_P(Gearing, ControlOrShiftMakeTheSweepTenTimesLonger)
{
  const GearingCase& gearing = GetParam();
  editor.SetParameterFromPlug(0, 0.0);
  Press(0, gearing.modifiers);
  DragBy(0, -gearing.sweep / 2, gearing.modifiers);
  EXPECT_DOUBLE_EQ(Knob(0).Value(), 0.5);
  DragBy(0, -(gearing.sweep / 2 - 1), gearing.modifiers);
  EXPECT_LT(Knob(0).Value(), 1.0);
  DragBy(0, -1, gearing.modifiers);
  EXPECT_DOUBLE_EQ(Knob(0).Value(), 1.0);
  DragBy(0, gearing.sweep / 4, gearing.modifiers);
  EXPECT_DOUBLE_EQ(Knob(0).Value(), 0.75);
}

// Alt leaves the gearing alone, and Shift with Control slows the knob no more than either key by
// itself.
INSTANTIATE_TEST_SUITE_P(
  Modifiers, Gearing,
  ::testing::Values(GearingCase{"Plain", left_button, 172}, GearingCase{"Alt", {.left = true, .alt = true}, 172},
                    GearingCase{"Shift", {.left = true, .shift = true}, 1720},
                    GearingCase{"Control", {.left = true, .control = true}, 1720},
                    GearingCase{"ShiftAndControl", {.left = true, .shift = true, .control = true}, 1720}),
  [](const auto& info) { return info.param.name; });

TEST_F(KnobGestures, EveryDragMoveReportsTheNewValue)
{
  editor.SetParameterFromPlug(1, 0.0);
  // 43 pixels up give 0.25. The 86 pixels down would lead to -0.25 and are held at 0.0. No
  // end_edit is expected because the button is never released.
  DragKnob(1, {-43, 86});
  EXPECT_EQ(host.calls,
            (std::vector<Call>{{Kind::begin_edit, 1}, {Kind::set_param, 1, 0.25}, {Kind::set_param, 1, 0.0}}));
}

TEST_F(KnobGestures, SidewaysDragOfAVerticalKnobChangesNothingButIsReported)
{
  Press(4);
  // A move that leaves the value as it was is still reported, as long as the pointer has moved at
  // all.
  editor.OnMouseDrag(KnobCentreX(4) + 30, knob_centre_y, left_button);
  EXPECT_EQ(Knob(4).Value(), normalized_defaults[4]);
  EXPECT_EQ(host.calls.back(), (Call{Kind::set_param, 4, normalized_defaults[4]}));
}

TEST_F(KnobGestures, ADragThatLeavesTheWindowKeepsMovingTheCapturedKnob)
{
  editor.SetParameterFromPlug(0, 0.0);
  Press(0);
  editor.OnMouseDrag(KnobCentreX(0), knob_centre_y - 172 / 2, left_button);
  // The horizontal position is far outside the window and counts for nothing; the remaining 86
  // pixels upwards complete the sweep.
  editor.OnMouseDrag(-500, knob_centre_y - 172, left_button);
  EXPECT_DOUBLE_EQ(Knob(0).Value(), 1.0);
  host.calls.clear();
  // Released over another knob, the edit still ends for knob 0, which holds the capture.
  editor.OnMouseUp(KnobCentreX(4), knob_centre_y, left_button);
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::end_edit, 0}}));
  EXPECT_EQ(editor.CapturedControl(), -1);
}

// The two drag positions lie 2^32 - 1 pixels apart, more than an int can hold, so the distance has
// to be worked out in a wider type. A wrapped difference could turn the knob the wrong way.
TEST_F(KnobGestures, ADragBetweenTheEndsOfTheCoordinateRangeSweepsTheKnob)
{
  Press(2);
  editor.OnMouseDrag(KnobCentreX(2), std::numeric_limits<int>::min(), left_button);
  EXPECT_EQ(Knob(2).Value(), 1.0);
  editor.OnMouseDrag(KnobCentreX(2), std::numeric_limits<int>::max(), left_button);
  EXPECT_EQ(Knob(2).Value(), 0.0);
}

TEST_F(KnobGestures, DraggingWithoutACaptureDoesNothing)
{
  editor.OnMouseDrag(KnobCentreX(2), knob_centre_y - 20, left_button);
  EXPECT_TRUE(host.calls.empty());
  // This press lands on the background, which has no parameter to edit, so the drag after it
  // reports nothing either.
  editor.OnMouseDown(1, 1, left_button);
  editor.OnMouseDrag(1, 50, left_button);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(KnobGestures, AClickWithoutMovementBeginsAndEndsAnEditAndChangesNothing)
{
  Press(2);
  // A drag event at the very point of the press is no movement and sends no set_param, unlike a
  // sideways move.
  editor.OnMouseDrag(KnobCentreX(2), knob_centre_y, left_button);
  editor.OnMouseUp(KnobCentreX(2), knob_centre_y, left_button);
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::begin_edit, 2}, {Kind::end_edit, 2}}));
  EXPECT_EQ(Knob(2).Value(), 1.0);
}

TEST_F(KnobGestures, ARightClickOnAKnobAsksForTheContextMenuAndChangesNothing)
{
  const int x = KnobCentreX(1) + 5;
  const int y = knob_centre_y - 7;
  editor.OnMouseDown(x, y, right_button);
  // The menu request carries the knob's parameter index and the exact pointer position, not the
  // knob's centre.
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::popup_menu, 1, 0, x, y}}));
  EXPECT_EQ(editor.CapturedControl(), -1);
  // The right press took no capture, so moving with the button held must not turn the knob.
  editor.OnMouseDrag(x, y - 50, right_button);
  EXPECT_EQ(Knob(1).Value(), normalized_defaults[1]);
  EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(KnobGestures, ARightClickOnTheBackgroundDoesNothing)
{
  editor.OnMouseDown(5, 5, right_button);
  editor.OnMouseDrag(5, 60, right_button);
  editor.OnMouseUp(5, 60, right_button);
  EXPECT_TRUE(host.calls.empty());
}

// These points miss the background too, so no control at all is found for the press, the wheel or
// the double-click.
TEST_F(KnobGestures, ClickingOutsideEveryControlDoesNothing)
{
  editor.OnMouseDown(400, 50, left_button);
  editor.OnMouseUp(400, 50, left_button);
  editor.OnMouseWheel(-3, 50, {}, 1);
  EXPECT_EQ(editor.OnMouseDoubleClick(50, 150, left_button), false);
  EXPECT_TRUE(host.calls.empty());
}

struct WheelCase
{
  const char* name;
  int notches;
  MouseModifiers modifiers;
  // The value after starting at 0.5, limited to the range from 0 to 1.
  double expected;
};

class Wheel : public KnobGestures, public ::testing::WithParamInterface<WheelCase>
{
};

// Nothing is pressed beforehand, so the wheel acts on the knob under the pointer and must open and
// close its own edit.
TEST_P(Wheel, EachNotchMovesTheKnobByAHundredthOrAThousandth)
{
  const WheelCase& wheel = GetParam();
  editor.SetParameterFromPlug(3, 0.5);
  editor.OnMouseWheel(KnobCentreX(3), knob_centre_y, wheel.modifiers, wheel.notches);
  EXPECT_NEAR(Knob(3).Value(), wheel.expected, 1e-12);
  // A notch is an edit of its own.
  EXPECT_EQ(host.calls,
            (std::vector<Call>{{Kind::begin_edit, 3}, {Kind::set_param, 3, Knob(3).Value()}, {Kind::end_edit, 3}}));
}

// From 0.5, three notches down give 0.47 and one notch up with Shift gives 0.501. Eighty notches
// up would give 1.3 and stop at 1.0. Zero notches keep 0.5 but still send all three calls.
INSTANTIATE_TEST_SUITE_P(Notches, Wheel,
                         ::testing::Values(WheelCase{"OneUp", 1, {}, 0.51}, WheelCase{"ThreeDown", -3, {}, 0.47},
                                           WheelCase{"OneUpWithShift", 1, {.shift = true}, 0.501},
                                           WheelCase{"OneUpWithControl", 1, {.control = true}, 0.501},
                                           WheelCase{"TwoDownWithControl", -2, {.control = true}, 0.498},
                                           WheelCase{"NoNotchStillReports", 0, {}, 0.5},
                                           WheelCase{"ClampedAtTheTop", 80, {}, 1.0},
                                           WheelCase{"ClampedAtTheBottom", -80, {}, 0.0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(KnobGestures, TheWheelTurnsTheCapturedKnobWhereverThePointerIs)
{
  editor.SetParameterFromPlug(0, 0.5);
  Press(0);
  // The pointer is over knob 3, but knob 0 was pressed and takes both notches: 0.5 becomes 0.52.
  editor.OnMouseWheel(KnobCentreX(3), knob_centre_y, {}, 2);
  EXPECT_NEAR(Knob(0).Value(), 0.52, 1e-12);
  EXPECT_EQ(Knob(3).Value(), normalized_defaults[3]);
}

TEST_F(KnobGestures, TheWheelOverTheBackgroundDoesNothing)
{
  editor.OnMouseWheel(5, 5, {}, 3);
  EXPECT_TRUE(host.calls.empty());
}

class DoubleClick : public KnobGestures, public ::testing::WithParamInterface<double>
{
};

// The third start value is already the default. The host still gets a complete edit with the
// unchanged value, so the double-click does not depend on where the knob stands.
TEST_P(DoubleClick, PutsTheThresholdKnobBackToZeroDecibels)
{
  editor.SetParameterFromPlug(2, GetParam());
  EXPECT_FALSE(editor.OnMouseDoubleClick(KnobCentreX(2), knob_centre_y, left_button));
  EXPECT_EQ(Knob(2).Value(), 1.0);
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::begin_edit, 2}, {Kind::set_param, 2, 1.0}, {Kind::end_edit, 2}}));
}

INSTANTIATE_TEST_SUITE_P(FromAnyPosition, DoubleClick, ::testing::Values(0.0, 0.37, 1.0));

// Values that arrive later from the plug-in, such as the 0.9 here, move the knob but must not
// replace the default it returns to.
TEST_F(KnobGestures, ADoubleClickRestoresTheValueFirstHandedOver)
{
  for (int index = 0; index < 5; ++index)
  {
    editor.SetParameterFromPlug(index, 0.9);
    editor.OnMouseDoubleClick(KnobCentreX(index), knob_centre_y, left_button);
    EXPECT_EQ(Knob(index).Value(), normalized_defaults[static_cast<std::size_t>(index)]) << "knob " << index;
  }
}

// The press leaves a capture behind, and the double-click must clear it, or later moves would go
// on turning the knob.
TEST_F(KnobGestures, ADoubleClickDropsTheCapture)
{
  Press(1);
  editor.OnMouseDoubleClick(KnobCentreX(1), knob_centre_y, left_button);
  EXPECT_EQ(editor.CapturedControl(), -1);
}

using KnobWithoutDefault = FreshExpanderEditorTest;

// Without a default there is nothing to return to, so no edit may be opened and the knob stays at
// 0.0.
TEST_F(KnobWithoutDefault, IgnoresADoubleClick)
{
  editor.OnMouseDoubleClick(KnobCentreX(0), knob_centre_y, left_button);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(Knob(0).Value(), 0.0);
}

struct HiddenCase
{
  const char* name;
  bool hidden;
  bool greyed;
  // Whether the knob is drawn: greying out leaves it visible, while hiding removes it even when it
  // is greyed as well.
  bool painted;
};

class SkippedKnob : public KnobGestures, public ::testing::WithParamInterface<HiddenCase>
{
};

// Control 0 is the background and knob 1 is control 2, so a knob's control index is one above its
// parameter index. The neighbour is checked to show that skipping one knob leaves the others
// reachable.
TEST_P(SkippedKnob, TheMouseFallsThroughToTheBackground)
{
  Knob(2).SetHidden(GetParam().hidden);
  Knob(2).SetGreyed(GetParam().greyed);
  EXPECT_EQ(editor.ControlUnder(KnobCentreX(2), knob_centre_y), 0);
  EXPECT_EQ(editor.ControlUnder(KnobCentreX(1), knob_centre_y), 2);
  // Goes through every way of turning a knob; with the background taking the mouse, none of them
  // may reach the host.
  Press(2);
  DragBy(2, -40);
  editor.OnMouseWheel(KnobCentreX(2), knob_centre_y, {}, 1);
  editor.OnMouseDoubleClick(KnobCentreX(2), knob_centre_y, left_button);
  editor.OnMouseUp(KnobCentreX(2), knob_centre_y, left_button);
  EXPECT_TRUE(host.calls.empty());

  OpenWindow();
  const Pixel centre = editor.Surface().At(KnobCentreX(2), knob_centre_y);
  // A centre pixel equal to the background picture's means that no knob was drawn there.
  EXPECT_EQ(centre == background.At(KnobCentreX(2), knob_centre_y), !GetParam().painted);
}

INSTANTIATE_TEST_SUITE_P(Flags, SkippedKnob,
                         ::testing::Values(HiddenCase{"Hidden", true, false, false},
                                           HiddenCase{"Greyed", false, true, true},
                                           HiddenCase{"HiddenAndGreyed", true, true, false}),
                         [](const auto& info) { return info.param.name; });

// One step of a gesture sequence, at a position of the editor.
struct Step
{
  enum Action
  {
    press,
    release,
    drag,
    double_click,
    wheel,
    capture_lost,
  };
  // Has no default, so each step must name its action; a lost capture needs nothing more, because
  // it has no position.
  Action action;
  int x = 0;
  int y = 0;
  // The buttons and keys as the event reports them. On a release these are the buttons still held,
  // so a release with left_button means the right one was let go.
  MouseModifiers modifiers{};
  int notches = 0;
};

struct SequenceCase
{
  const char* name;
  std::vector<Step> steps;
  std::vector<Call> expected;
};

// Where the sequences act: the Attack and Threshold knobs' centres, and the
// background below the Threshold knob.
constexpr int attack_x = 25 + 21;
constexpr int threshold_x = 163 + 21;
constexpr int centre_y = 31 + 21;
// 38 pixels below the knobs' centres, so dragging from a centre to here lowers a value by 38/172.
constexpr int below_knobs_y = 90;
constexpr MouseModifiers both_buttons{.left = true, .right = true};

class GestureSequence : public KnobGestures, public ::testing::WithParamInterface<SequenceCase>
{
};

// Every value reported lies inside a begin and an end of its parameter, and
// every begin gets exactly one end, in this order.
TEST_P(GestureSequence, PairsEveryEditWithOneBeginAndOneEnd)
{
  for (const Step& step : GetParam().steps)
  {
    switch (step.action)
    {
    case Step::press: editor.OnMouseDown(step.x, step.y, step.modifiers); break;
    case Step::release: editor.OnMouseUp(step.x, step.y, step.modifiers); break;
    case Step::drag: editor.OnMouseDrag(step.x, step.y, step.modifiers); break;
    case Step::double_click: editor.OnMouseDoubleClick(step.x, step.y, step.modifiers); break;
    case Step::wheel: editor.OnMouseWheel(step.x, step.y, step.modifiers, step.notches); break;
    case Step::capture_lost: editor.OnCaptureLost(); break;
    }
  }
  const std::vector<Call>& expected = GetParam().expected;
  // Stops on a different number of calls, since the loop below indexes both lists with the same
  // position.
  ASSERT_EQ(host.calls.size(), expected.size()) << ::testing::PrintToString(host.calls);
  for (std::size_t position = 0; position < expected.size(); ++position)
  {
    const Call& call = host.calls[position];
    // The value is replaced by 0 on both sides so that kind, index and position must match
    // exactly, while the value, which carries rounding from the drag, is compared with a
    // tolerance.
    EXPECT_EQ((Call{call.kind, call.index, 0, call.x, call.y}),
              (Call{expected[position].kind, expected[position].index, 0, expected[position].x, expected[position].y}))
      << "call " << position;
    EXPECT_NEAR(call.value, expected[position].value, 1e-12) << "call " << position;
  }
  // A control without a parameter, such as the background, may keep the capture after the last
  // step, but a knob may not.
  EXPECT_EQ(editor.CapturedControl() < 0 || !editor.ControlAt(editor.CapturedControl()).HasParameter(), true)
    << "a knob still holds the mouse";
}

INSTANTIATE_TEST_SUITE_P(
  Sequences, GestureSequence,
  ::testing::Values(
    SequenceCase{"Click",
                 {{Step::press, threshold_x, centre_y, left_button}, {Step::release, threshold_x, centre_y}},
                 {{Kind::begin_edit, 2}, {Kind::end_edit, 2}}},
    SequenceCase{"Drag",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::drag, threshold_x, centre_y + 43, left_button},
                  {Step::release, threshold_x, centre_y + 43}},
                 {{Kind::begin_edit, 2}, {Kind::set_param, 2, 0.75}, {Kind::end_edit, 2}}},
    // The right press drops the left one's capture, so the drag is over;
    // it ends before the host's menu opens, which may not come back soon.
    SequenceCase{"RightPressOnAnotherKnobEndsTheDrag",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::drag, attack_x, centre_y + 8, left_button},
                  {Step::press, attack_x, centre_y + 8, both_buttons},
                  {Step::drag, attack_x, below_knobs_y, both_buttons},
                  {Step::release, attack_x, below_knobs_y, left_button},
                  {Step::release, attack_x, below_knobs_y}},
                 {{Kind::begin_edit, 2},
                  {Kind::set_param, 2, 1.0 - 8 / 172.0},
                  {Kind::end_edit, 2},
                  {Kind::popup_menu, 0, 0, attack_x, centre_y + 8}}},
    SequenceCase{"RightPressOnTheSameKnobEndsTheDrag",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::press, threshold_x, centre_y, both_buttons},
                  {Step::release, threshold_x, centre_y, left_button},
                  {Step::release, threshold_x, centre_y}},
                 {{Kind::begin_edit, 2}, {Kind::end_edit, 2}, {Kind::popup_menu, 2, 0, threshold_x, centre_y}}},
    SequenceCase{"RightPressOnTheBackgroundEndsTheDrag",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::drag, threshold_x, below_knobs_y, left_button},
                  {Step::press, threshold_x, below_knobs_y, both_buttons},
                  {Step::drag, threshold_x, below_knobs_y + 5, both_buttons},
                  {Step::release, threshold_x, below_knobs_y + 5, left_button},
                  {Step::release, threshold_x, below_knobs_y + 5}},
                 {{Kind::begin_edit, 2}, {Kind::set_param, 2, 1.0 - 38 / 172.0}, {Kind::end_edit, 2}}},
    SequenceCase{"RightClickOnAKnob",
                 {{Step::press, threshold_x, centre_y, {.right = true}}, {Step::release, threshold_x, centre_y}},
                 {{Kind::popup_menu, 2, 0, threshold_x, centre_y}}},
    SequenceCase{"WheelOverAKnob",
                 {{Step::wheel, threshold_x, centre_y, {}, -1}},
                 {{Kind::begin_edit, 2}, {Kind::set_param, 2, 0.99}, {Kind::end_edit, 2}}},
    SequenceCase{"WheelDuringADragJoinsItsEdit",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::drag, threshold_x, centre_y + 43, left_button},
                  {Step::wheel, attack_x, centre_y, left_button, 1},
                  {Step::release, threshold_x, centre_y + 43}},
                 {{Kind::begin_edit, 2}, {Kind::set_param, 2, 0.75}, {Kind::set_param, 2, 0.76}, {Kind::end_edit, 2}}},
    SequenceCase{"WheelAfterARightPressOnTheBackground",
                 {{Step::press, 5, 5, {.right = true}},
                  {Step::wheel, threshold_x, centre_y, {.right = true}, 1},
                  {Step::release, 5, 5}},
                 {}},
    // Windows' order: the second press comes as the double-click, and
    // its release follows.
    SequenceCase{"DoubleClick",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::release, threshold_x, centre_y},
                  {Step::double_click, threshold_x, centre_y, left_button},
                  {Step::release, threshold_x, centre_y}},
                 {{Kind::begin_edit, 2},
                  {Kind::end_edit, 2},
                  {Kind::begin_edit, 2},
                  {Kind::set_param, 2, 1.0},
                  {Kind::end_edit, 2}}},
    SequenceCase{"DoubleClickWithoutTheRelease",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::drag, threshold_x, centre_y + 10, left_button},
                  {Step::double_click, threshold_x, centre_y + 10, left_button}},
                 {{Kind::begin_edit, 2},
                  {Kind::set_param, 2, 1.0 - 10 / 172.0},
                  {Kind::end_edit, 2},
                  {Kind::begin_edit, 2},
                  {Kind::set_param, 2, 1.0},
                  {Kind::end_edit, 2}}},
    SequenceCase{"CaptureLostDuringADrag",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::drag, threshold_x, centre_y + 43, left_button},
                  {Step::capture_lost},
                  {Step::drag, threshold_x, centre_y + 86, left_button},
                  {Step::release, threshold_x, centre_y + 86}},
                 {{Kind::begin_edit, 2}, {Kind::set_param, 2, 0.75}, {Kind::end_edit, 2}}},
    SequenceCase{"CaptureLostWithoutAGesture", {{Step::capture_lost}}, {}},
    // A window that missed a release: the next press ends the edit first.
    SequenceCase{"PressWithoutARelease",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::press, attack_x, centre_y, left_button},
                  {Step::release, attack_x, centre_y}},
                 {{Kind::begin_edit, 2}, {Kind::end_edit, 2}, {Kind::begin_edit, 0}, {Kind::end_edit, 0}}},
    SequenceCase{"ReleaseAwayFromEveryControl",
                 {{Step::press, threshold_x, centre_y, left_button},
                  {Step::drag, 500, -40, left_button},
                  {Step::release, 500, -40}},
                 {{Kind::begin_edit, 2}, {Kind::set_param, 2, 1.0}, {Kind::end_edit, 2}}}),
  [](const auto& info) { return info.param.name; });

// The editor returns false for each key, even with the pointer over a knob, and the host hears
// nothing of it.
TEST_F(KnobGestures, KeysAreNeverTaken)
{
  for (const int key : {0, 13, 32, 65, 0x25})
  {
    EXPECT_FALSE(editor.OnKeyDown(KnobCentreX(0), knob_centre_y, key));
  }
  EXPECT_TRUE(host.calls.empty());
}
} // namespace
} // namespace Varo::Testing
