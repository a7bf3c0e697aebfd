/*
 * Drives the editor with mouse and key events and checks two things: the knobs' normalized values,
 * and the calls that a recording host receives. A left press on a knob captures it and begins an
 * edit, drags then change the captured knob wherever the pointer goes, and the release ends the
 * edit. Wheel turns and double clicks set a value without such a bracket. Most tests compare the
 * whole list of calls, so an extra or a missing report fails them too.
 */
#include "case_name.h"
#include "expander_editor_fixture.h"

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

// Helpers for vertical drags. Window y grows downwards, so a negative move turns a knob up.
// DragKnob does a whole gesture in one call; Press and DragBy share drag_y, so a test can look at
// the knob between moves. None of them releases the button.
class KnobGestures : public ExpanderEditorTest
{
protected:
  // Presses on the knob's centre and drags it by the given vertical moves.
  void DragKnob(int index, const std::vector<int>& moves, const MouseModifiers& modifiers = left_button)
  {
    // The editor takes positions and not distances, so the moves are added up here.
    int y = knob_centre_y;
    editor.OnMouseDown(KnobCentreX(index), y, modifiers);
    for (const int move : moves)
    {
      y += move;
      editor.OnMouseDrag(KnobCentreX(index), y, modifiers);
    }
  }

  // Goes on from where Press or the last DragBy left the pointer, so a gesture has to start with
  // Press.
  void DragBy(int index, int dy, const MouseModifiers& modifiers = left_button)
  {
    editor.OnMouseDrag(KnobCentreX(index), drag_y += dy, modifiers);
  }

  void Press(int index, const MouseModifiers& modifiers = left_button)
  {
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

// The same 172 pixels in one move, in four and in single pixels: the value reached may not depend
// on how finely the mouse reports.
class FullSweep : public KnobGestures, public ::testing::WithParamInterface<SweepCase>
{
};

TEST_P(FullSweep, DraggingUp172PixelsFromMinimumReachesMaximumAndNoFurther)
{
  editor.SetParameterFromPlug(3, 0.0);
  DragKnob(3, GetParam().moves);
  // A tolerance is needed because 172 steps of 1/172 may not add up to exactly 1. Later moves
  // beyond the end must give exactly 1.
  EXPECT_NEAR(Knob(3).Value(), 1.0, 1e-12);
  OpenWindow();
  EXPECT_EQ(ShownFrame(3), 43);

  host.calls.clear();
  // Takes up the pointer where the sweep left it and goes 50 pixels further. The value stays at 1,
  // yet each move is still reported.
  int y = knob_centre_y - 172;
  for (int step = 0; step < 50; ++step)
  {
    editor.OnMouseDrag(KnobCentreX(3), --y, left_button);
  }
  EXPECT_EQ(Knob(3).Value(), 1.0);
  ASSERT_EQ(host.calls.size(), 50u);
  for (const Call& call : host.calls)
  {
    EXPECT_EQ(call, (Call{Kind::set_param, 3, 1.0}));
  }

  // Back down at once, with no travel to win back first.
  editor.OnMouseDrag(KnobCentreX(3), y + 1, left_button);
  // The pointer is 221 pixels above the centre here, well past the sweep's end, but one pixel down
  // from the last move already lowers the value by 1/172. Travel beyond the end is not stored up.
  EXPECT_NEAR(Knob(3).Value(), 1.0 - 1.0 / 172.0, 1e-12);
}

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

// With a sweep of 172 the moves are 86 up to 0.5, 85 more to 171/172, one more to 1, then 43 down
// to 0.75. With 1720 they are 860, 859, 1 and 430.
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
  // 43 up is a quarter of the sweep. 86 down would lead to -0.25, so 0 is reported. No end of the
  // edit follows, as the button is still held.
  DragKnob(1, {-43, 86});
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::begin_edit, 1}, {Kind::set_param, 1, 0.25}, {Kind::set_param, 1, 0.0}}));
}

TEST_F(KnobGestures, SidewaysDragOfAVerticalKnobChangesNothingButIsReported)
{
  Press(4);
  // Only x changes. The pointer did move, so the host is told the value again although it is the
  // same.
  editor.OnMouseDrag(KnobCentreX(4) + 30, knob_centre_y, left_button);
  EXPECT_EQ(Knob(4).Value(), normalized_defaults[4]);
  EXPECT_EQ(host.calls.back(), (Call{Kind::set_param, 4, normalized_defaults[4]}));
}

TEST_F(KnobGestures, ADragThatLeavesTheWindowKeepsMovingTheCapturedKnob)
{
  editor.SetParameterFromPlug(0, 0.0);
  Press(0);
  editor.OnMouseDrag(KnobCentreX(0), knob_centre_y - 172 / 2, left_button);
  // Far to the left of the window, but the height alone counts, and it completes the sweep.
  editor.OnMouseDrag(-500, knob_centre_y - 172, left_button);
  EXPECT_DOUBLE_EQ(Knob(0).Value(), 1.0);
  host.calls.clear();
  // Released over knob 4, yet the edit that ends is that of knob 0, which was captured.
  editor.OnMouseUp(KnobCentreX(4), knob_centre_y, left_button);
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::end_edit, 0}}));
  EXPECT_EQ(editor.CapturedControl(), -1);
}

TEST_F(KnobGestures, ADragBetweenTheEndsOfTheCoordinateRangeSweepsTheKnob)
{
  // The knob starts at 1, so the jump upwards can only hold it there, and the one down has to
  // cross the whole range. The two positions lie 2^32 - 1 apart, more than an int holds.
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
  // A press that hits no knob captures nothing, so the drag after it has nothing to move.
  editor.OnMouseDown(1, 1, left_button);
  editor.OnMouseDrag(1, 50, left_button);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(KnobGestures, AClickWithoutMovementBeginsAndEndsAnEditAndChangesNothing)
{
  Press(2);
  // A drag event at the very point of the press is no movement, so unlike a sideways move it
  // reports no value.
  editor.OnMouseDrag(KnobCentreX(2), knob_centre_y, left_button);
  editor.OnMouseUp(KnobCentreX(2), knob_centre_y, left_button);
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::begin_edit, 2}, {Kind::end_edit, 2}}));
  EXPECT_EQ(Knob(2).Value(), 1.0);
}

TEST_F(KnobGestures, ARightClickOnAKnobAsksForTheContextMenuAndChangesNothing)
{
  // Off the centre on purpose, so that the menu's position is seen to be the pointer's and not the
  // knob's.
  const int x = KnobCentreX(1) + 5;
  const int y = knob_centre_y - 7;
  editor.OnMouseDown(x, y, right_button);
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::popup_menu, 1, 0, x, y}}));
  EXPECT_EQ(editor.CapturedControl(), -1);
  editor.OnMouseDrag(x, y - 50, right_button);
  EXPECT_EQ(Knob(1).Value(), normalized_defaults[1]);
  EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(KnobGestures, ReleasesAfterARightClickOrADoubleClickEndNoEdit)
{
  const int x = KnobCentreX(3);
  editor.OnMouseDown(x, knob_centre_y, right_button);
  editor.OnMouseUp(x, knob_centre_y, right_button);
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::popup_menu, 3, 0, x, knob_centre_y}}));

  host.calls.clear();
  // A double click arrives as press, release, double click, release. The double click takes the
  // place of a second press and begins no edit, so the last release must not end one.
  editor.OnMouseDown(x, knob_centre_y, left_button);
  editor.OnMouseUp(x, knob_centre_y, left_button);
  editor.OnMouseDoubleClick(x, knob_centre_y, left_button);
  editor.OnMouseUp(x, knob_centre_y, left_button);
  ASSERT_EQ(host.calls.size(), 3u);
  EXPECT_EQ(host.calls[0], (Call{Kind::begin_edit, 3}));
  EXPECT_EQ(host.calls[1], (Call{Kind::end_edit, 3}));
  EXPECT_EQ(host.calls[2].kind, Kind::set_param);
}

TEST_F(KnobGestures, ARightClickOnTheBackgroundDoesNothing)
{
  editor.OnMouseDown(5, 5, right_button);
  editor.OnMouseDrag(5, 60, right_button);
  editor.OnMouseUp(5, 60, right_button);
  EXPECT_TRUE(host.calls.empty());
}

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
  double expected;
};

class Wheel : public KnobGestures, public ::testing::WithParamInterface<WheelCase>
{
};

// A notch is worth 0.01, or 0.001 with Shift or Control. Three down from 0.5 give 0.47, and 80 up
// would give 1.3 and stop at 1. Each event makes a single report, however many notches it carries,
// even for none.
TEST_P(Wheel, EachNotchMovesTheKnobByAHundredthOrAThousandth)
{
  const WheelCase& wheel = GetParam();
  editor.SetParameterFromPlug(3, 0.5);
  editor.OnMouseWheel(KnobCentreX(3), knob_centre_y, wheel.modifiers, wheel.notches);
  EXPECT_NEAR(Knob(3).Value(), wheel.expected, 1e-12);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0], (Call{Kind::set_param, 3, Knob(3).Value()}));
}

INSTANTIATE_TEST_SUITE_P(Notches, Wheel,
                         ::testing::Values(WheelCase{"OneUp", 1, {}, 0.51}, WheelCase{"ThreeDown", -3, {}, 0.47},
                                           WheelCase{"OneUpWithShift", 1, {.shift = true}, 0.501},
                                           WheelCase{"OneUpWithControl", 1, {.control = true}, 0.501},
                                           WheelCase{"TwoDownWithControl", -2, {.control = true}, 0.498},
                                           WheelCase{"NoNotchStillReports", 0, {}, 0.5},
                                           WheelCase{"ClampedAtTheTop", 80, {}, 1.0},
                                           WheelCase{"ClampedAtTheBottom", -80, {}, 0.0}),
                         [](const auto& info) { return info.param.name; });

// The pointer is over knob 3, but knob 0 is held, so the two notches take knob 0 from 0.5 to 0.52.
TEST_F(KnobGestures, TheWheelTurnsTheCapturedKnobWhereverThePointerIs)
{
  editor.SetParameterFromPlug(0, 0.5);
  Press(0);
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

// The top of this knob's range is its default, so the start at 1.0 changes nothing and is still
// reported.
TEST_P(DoubleClick, PutsTheThresholdKnobBackToZeroDecibels)
{
  editor.SetParameterFromPlug(2, GetParam());
  EXPECT_FALSE(editor.OnMouseDoubleClick(KnobCentreX(2), knob_centre_y, left_button));
  EXPECT_EQ(Knob(2).Value(), 1.0);
  EXPECT_EQ(host.calls, (std::vector<Call>{{Kind::set_param, 2, 1.0}}));
}

INSTANTIATE_TEST_SUITE_P(FromAnyPosition, DoubleClick, ::testing::Values(0.0, 0.37, 1.0));

TEST_F(KnobGestures, ADoubleClickRestoresTheValueFirstHandedOver)
{
  for (int index = 0; index < 5; ++index)
  {
    // A later value from the plug-in moves the knob but does not become the one that a double
    // click brings back.
    editor.SetParameterFromPlug(index, 0.9);
    editor.OnMouseDoubleClick(KnobCentreX(index), knob_centre_y, left_button);
    EXPECT_EQ(Knob(index).Value(), normalized_defaults[static_cast<std::size_t>(index)]) << "knob " << index;
  }
}

TEST_F(KnobGestures, ADoubleClickDropsTheCapture)
{
  Press(1);
  editor.OnMouseDoubleClick(KnobCentreX(1), knob_centre_y, left_button);
  EXPECT_EQ(editor.CapturedControl(), -1);
}

using KnobWithoutDefault = FreshExpanderEditorTest;

// No value has been handed over in this fixture, so there is none to restore: the knob stays at 0
// and the host hears nothing.
TEST_F(KnobWithoutDefault, IgnoresADoubleClick)
{
  editor.OnMouseDoubleClick(KnobCentreX(0), knob_centre_y, left_button);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(Knob(0).Value(), 0.0);
}

// Either flag takes a knob away from the mouse, but only hidden keeps it from being painted, also
// when both are set.
struct HiddenCase
{
  const char* name;
  bool hidden;
  bool greyed;
  bool painted;
};

class SkippedKnob : public KnobGestures, public ::testing::WithParamInterface<HiddenCase>
{
};

TEST_P(SkippedKnob, TheMouseFallsThroughToTheBackground)
{
  Knob(2).SetHidden(GetParam().hidden);
  Knob(2).SetGreyed(GetParam().greyed);
  // The background is control 0 and the knobs follow it, so knob 1 is control 2. Knob 2 would be
  // control 3 if it could be hit.
  EXPECT_EQ(editor.ControlUnder(KnobCentreX(2), knob_centre_y), 0);
  EXPECT_EQ(editor.ControlUnder(KnobCentreX(1), knob_centre_y), 2);
  // Every kind of gesture is tried in turn. As the press captures nothing, the drag and the
  // release have no knob to act on either.
  Press(2);
  DragBy(2, -40);
  editor.OnMouseWheel(KnobCentreX(2), knob_centre_y, {}, 1);
  editor.OnMouseDoubleClick(KnobCentreX(2), knob_centre_y, left_button);
  editor.OnMouseUp(KnobCentreX(2), knob_centre_y, left_button);
  EXPECT_TRUE(host.calls.empty());

  OpenWindow();
  const Pixel centre = editor.Surface().At(KnobCentreX(2), knob_centre_y);
  // The centre pixel equals the bare background picture exactly when the knob was not painted.
  EXPECT_EQ(centre == background.At(KnobCentreX(2), knob_centre_y), !GetParam().painted);
}

INSTANTIATE_TEST_SUITE_P(Flags, SkippedKnob,
                         ::testing::Values(HiddenCase{"Hidden", true, false, false},
                                           HiddenCase{"Greyed", false, true, true},
                                           HiddenCase{"HiddenAndGreyed", true, true, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(KnobGestures, KeysAreNeverTaken)
{
  for (const int key : {0, 13, 32, 65, 0x25})
  {
    // The pointer is over a knob, so the refusal is not for want of a control to take the key.
    EXPECT_FALSE(editor.OnKeyDown(KnobCentreX(0), knob_centre_y, key));
  }
  EXPECT_TRUE(host.calls.empty());
}
} // namespace
} // namespace Varo::Testing
