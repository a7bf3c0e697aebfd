/*
 * Drives a GateView through its mouse, parameter and level inputs and checks the host calls it
 * makes, the pixels it paints and the areas it wants repainted. Level frames wait in the fixture's
 * queue until Tick takes them and marks the parts that changed; painting the dirty area clears
 * that mark. Mouse events reach the recording host as begin, perform, end, menu and scale calls. A
 * table of gestures pins down exact calls, and a long random run checks that edits stay bracketed.
 * The last tests try the queue template by itself, on one thread and across two.
 */
#include "products/gate/editor/gate_view_fixture.h"
#include "products/gate/editor/view_probes.h"

#include "products/gate/editor/gate_palette.h"

#include "support/allocation_counter.h"
#include "ui/case_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>

namespace Varo::Testing
{
namespace
{
using Varo::Testing::PrintTo;
namespace Layout = GateLayout;

constexpr MouseModifiers left_button{.left = true};
constexpr MouseModifiers right_button{.right = true};
constexpr MouseModifiers shift_drag{.left = true, .shift = true};
constexpr MouseModifiers control_drag{.left = true, .control = true};

// Compares two lists of host calls field by field, so that a failure names the call at fault.
void ExpectCalls(const std::vector<HostCall>& actual, const std::vector<HostCall>& expected)
{
  // A fatal failure leaves this function, so the loop below never indexes past the shorter list.
  ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
  for (std::size_t index = 0; index < actual.size(); ++index)
  {
    EXPECT_EQ(actual[index].kind, expected[index].kind) << "call " << index << ": " << actual[index];
    EXPECT_EQ(actual[index].id, expected[index].id) << "call " << index << ": " << actual[index];
    // Expected values are sums such as the default plus 0.04, which need not match the view's own
    // arithmetic to the last bit.
    EXPECT_NEAR(actual[index].value, expected[index].value, 1e-9) << "call " << index << ": " << actual[index];
    EXPECT_EQ(actual[index].x, expected[index].x) << "call " << index;
    EXPECT_EQ(actual[index].y, expected[index].y) << "call " << index;
  }
}

// Every size the view offers, and that it draws every pixel of it.
TEST(GateViewScale, HasTheSizeOfEachOfferedScaleAndFillsIt)
{
  // Scale, width and height; for example 640 by 360 at 125 % is 800 by 450.
  const int expected[][3] = {{100, 640, 360}, {125, 800, 450}, {150, 960, 540}, {175, 1120, 630}, {200, 1280, 720}};
  GateViewFixture fixture;
  for (const auto& [scale, width, height] : expected)
  {
    fixture.view.SetScale(scale);
    EXPECT_EQ(fixture.view.ScalePercent(), scale);
    EXPECT_EQ(fixture.view.Surface().Width(), width);
    EXPECT_EQ(fixture.view.Surface().Height(), height);
    EXPECT_EQ(GateView::WidthAt(scale), width);
    EXPECT_EQ(GateView::HeightAt(scale), height);
    // A new size has nothing painted on it yet, so the whole surface must be dirty, and one
    // refresh must clear it.
    ASSERT_EQ(fixture.view.DirtyArea(), fixture.view.Surface().Bounds());
    fixture.Refresh();
    EXPECT_EQ(fixture.view.DirtyArea(), std::nullopt) << scale;
  }
}

// A factor goes to the closest scale on offer: 1.45 is 5 points from 150 and 20 from 125. Factors
// outside the range go to the nearer end, and NaN, which compares with nothing, has to fall back
// to 100.
TEST(GateViewScale, TakesFactorsToTheNearestOfferedScale)
{
  EXPECT_EQ(GateView::NearestScale(1.0), 100);
  EXPECT_EQ(GateView::NearestScale(1.3), 125);
  EXPECT_EQ(GateView::NearestScale(1.45), 150);
  EXPECT_EQ(GateView::NearestScale(3.0), 200);
  EXPECT_EQ(GateView::NearestScale(0.5), 100);
  EXPECT_EQ(GateView::NearestScale(0.0), 100);
  EXPECT_EQ(GateView::NearestScale(std::nan("")), 100);
}

TEST(GateViewScale, TheAtlasHoldsEveryTypeSizeAtEveryScale)
{
  for (const int scale : Layout::scales)
  {
    for (const char* name : {"label", "value", "title"})
    {
      const GlyphFont* font = CommittedAtlas().Font(name, scale);
      ASSERT_NE(font, nullptr) << name << " " << scale;
      // Sizes grow with the scale: 100 % text is never drawn stretched.
      const float width = font->Measure("-40.0 dB");
      const float at_100 = CommittedAtlas().Font(name, 100)->Measure("-40.0 dB");
      // At 150 % the text must be between 1.38 and 1.62 times as wide as at 100 %.
      EXPECT_NEAR(width / at_100, scale / 100.0, 0.12) << name << " " << scale;
    }
  }
}

// One scripted gesture and the calls it must cause. The expected calls are a function because they
// depend on the display's defaults and, for menus, on where a control lies at that scale.
struct GestureCase
{
  const char* name;
  int scale;
  std::function<void(GateView&)> gesture;
  std::function<std::vector<HostCall>(const GateParameterDisplay&)> expected;
};

class GateViewGestures : public ::testing::TestWithParam<GestureCase>
{
};

Centre Knob(const GateView& view, int id)
{
  return CentreOf(view.KnobArea(id));
}

double Default(const GateParameterDisplay& display, int id)
{
  return display.DefaultNormalized(id);
}

// Each row runs on a fresh view at its own scale. Drag distances in the rows are pixels of the
// scaled surface.
const GestureCase gesture_cases[] = {
  {"DragUpRaisesByTheTravel", 100,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::threshold);
     view.OnMouseDown(at.x, at.y, left_button);
     view.OnMouseDrag(at.x, at.y - 10, left_button);
     view.OnMouseDrag(at.x, at.y - 25, left_button);
     view.OnMouseUp(at.x, at.y - 25, {});
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     // A full range is 250 pixels of travel at 100 %. Both values count from the press and not
     // from the previous drag: 10 / 250 = 0.04 and 25 / 250 = 0.1. The release adds no value of
     // its own.
     const double start = Default(display, Layout::threshold);
     return {{HostCall::begin, Layout::threshold},
             {HostCall::perform, Layout::threshold, start + 0.04},
             {HostCall::perform, Layout::threshold, start + 0.1},
             {HostCall::end, Layout::threshold}};
   }},
  {"DragTravelGrowsWithTheScale", 200,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::knee);
     view.OnMouseDown(at.x, at.y, left_button);
     view.OnMouseDrag(at.x, at.y + 50, left_button);
     view.OnMouseUp(at.x, at.y + 50, {});
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     // At 200 % the range takes 500 pixels, so 50 pixels down lower the value by 0.1.
     return {{HostCall::begin, Layout::knee},
             {HostCall::perform, Layout::knee, Default(display, Layout::knee) - 0.1},
             {HostCall::end, Layout::knee}};
   }},
  {"ShiftDragIsTenTimesFiner", 100,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::attack);
     view.OnMouseDown(at.x, at.y, left_button);
     // Shift comes with the drag and was not down at the press, so the view has to read the
     // modifiers from each drag event.
     view.OnMouseDrag(at.x, at.y - 25, shift_drag);
     view.OnMouseUp(at.x, at.y - 25, {});
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     // Fine travel is 2500 pixels for the range: 25 / 2500 = 0.01.
     return {{HostCall::begin, Layout::attack},
             {HostCall::perform, Layout::attack, Default(display, Layout::attack) + 0.01},
             {HostCall::end, Layout::attack}};
   }},
  {"ControlDragIsTenTimesFiner", 100,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::mix);
     view.OnMouseDown(at.x, at.y, left_button);
     view.OnMouseDrag(at.x, at.y + 50, control_drag);
     view.OnMouseUp(at.x, at.y + 50, {});
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     // The same fine travel with Control: 50 / 2500 = 0.02, downwards.
     return {{HostCall::begin, Layout::mix},
             {HostCall::perform, Layout::mix, Default(display, Layout::mix) - 0.02},
             {HostCall::end, Layout::mix}};
   }},
  {"DragBeyondTheEndStopsThereAndSendsNoRepeats", 100,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::mix);
     view.OnMouseDown(at.x, at.y, left_button);
     view.OnMouseDrag(at.x, at.y - 40, left_button);
     view.OnMouseDrag(at.x, at.y - 80, left_button);
     view.OnMouseUp(at.x, at.y - 80, {});
   },
   [](const GateParameterDisplay&) -> std::vector<HostCall> {
     // Mix starts at the top of its range, so dragging up never changes it; the edit still opens
     // and closes, with no perform in between.
     return {{HostCall::begin, Layout::mix}, {HostCall::end, Layout::mix}};
   }},
  {"WheelMovesOneHundredthANotch", 100,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::release);
     view.OnMouseWheel(at.x, at.y, {}, 3);
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     // Three notches in one event make one perform of 0.03, and the wheel brackets it with a begin
     // and an end of its own.
     return {{HostCall::begin, Layout::release},
             {HostCall::perform, Layout::release, Default(display, Layout::release) + 0.03},
             {HostCall::end, Layout::release}};
   }},
  {"FineWheelMovesOneThousandthANotch", 150,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::output);
     view.OnMouseWheel(at.x, at.y, {.shift = true}, -2);
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     // Two fine notches down give 0.002 at 150 % as well: unlike drag travel, wheel steps do not
     // depend on the scale.
     return {{HostCall::begin, Layout::output},
             {HostCall::perform, Layout::output, Default(display, Layout::output) - 0.002},
             {HostCall::end, Layout::output}};
   }},
  {"DoubleClickReturnsToTheDefault", 100,
   [](GateView& view)
   {
     // Moves the knob off its default first, so that the return is a real change and sends a
     // perform.
     view.SetParameter(Layout::hold, 0.9);
     const Centre at = Knob(view, Layout::hold);
     // The first click of the pair arrives as a press and a release.
     view.OnMouseDown(at.x, at.y, left_button);
     view.OnMouseUp(at.x, at.y, {});
     view.OnMouseDoubleClick(at.x, at.y, left_button);
     view.OnMouseUp(at.x, at.y, {});
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     // The first click is an edit without a perform. The double-click makes the second edit, and
     // its release must not add another end.
     return {{HostCall::begin, Layout::hold},
             {HostCall::end, Layout::hold},
             {HostCall::begin, Layout::hold},
             {HostCall::perform, Layout::hold, Default(display, Layout::hold)},
             {HostCall::end, Layout::hold}};
   }},
  {"RightClickAsksForTheHostsMenuAndEditsNothing", 125,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::ratio);
     view.OnMouseDown(at.x, at.y, right_button);
     // No edit was begun by the right button, so this drag must not move the knob.
     view.OnMouseDrag(at.x, at.y - 30, right_button);
     view.OnMouseUp(at.x, at.y - 30, {});
   },
   [](const GateParameterDisplay&) -> std::vector<HostCall>
   {
     // This function gets only the display, so a second view at the same scale tells where the
     // knob lies. The menu position is in pixels of the scaled surface.
     const GateViewFixture probe(125);
     const Centre at = Knob(probe.view, Layout::ratio);
     return {{HostCall::menu, Layout::ratio, 0, at.x, at.y}};
   }},
  {"RightClickOnASwitchAsksForTheMenuToo", 100,
   [](GateView& view)
   {
     const Centre at = CentreOf(view.SwitchArea(Layout::detector));
     view.OnMouseDown(at.x, at.y, right_button);
     view.OnMouseUp(at.x, at.y, {});
   },
   [](const GateParameterDisplay&) -> std::vector<HostCall>
   {
     const GateViewFixture probe(100);
     const Centre at = CentreOf(probe.view.SwitchArea(Layout::detector));
     return {{HostCall::menu, Layout::detector, 0, at.x, at.y}};
   }},
  {"ASwitchTakesTheEntryClicked", 100,
   [](GateView& view)
   {
     const Rect area = view.SwitchArea(Layout::mode);
     view.OnMouseDown(area.right - 5, area.bottom - 5, left_button);
     view.OnMouseUp(area.right - 5, area.bottom - 5, {});
     view.OnMouseDown(area.right - 5, area.bottom - 5, left_button);
     view.OnMouseUp(area.right - 5, area.bottom - 5, {});
     // This press has no release, yet its edit is expected to end: a switch finishes its edit on
     // the press.
     view.OnMouseDown(area.left + 5, area.bottom - 5, left_button);
   },
   [](const GateParameterDisplay&) -> std::vector<HostCall>
   {
     // The second click hits the entry already chosen and still sends a full edit, unlike a knob
     // drag, which leaves out repeats.
     return {{HostCall::begin, Layout::mode}, {HostCall::perform, Layout::mode, 1}, {HostCall::end, Layout::mode},
             {HostCall::begin, Layout::mode}, {HostCall::perform, Layout::mode, 1}, {HostCall::end, Layout::mode},
             {HostCall::begin, Layout::mode}, {HostCall::perform, Layout::mode, 0}, {HostCall::end, Layout::mode}};
   }},
  {"AToggleFlipsOnEachClick", 175,
   [](GateView& view)
   {
     const Centre at = CentreOf(view.SwitchArea(Layout::bypass));
     for (int click = 0; click < 2; ++click)
     {
       view.OnMouseDown(at.x, at.y, left_button);
       view.OnMouseUp(at.x, at.y, {});
     }
   },
   [](const GateParameterDisplay&) -> std::vector<HostCall>
   {
     // The recording host sends no value back, so the 0 of the second click shows that the view
     // flips its own copy.
     return {{HostCall::begin, Layout::bypass},      {HostCall::perform, Layout::bypass, 1},
             {HostCall::end, Layout::bypass},        {HostCall::begin, Layout::bypass},
             {HostCall::perform, Layout::bypass, 0}, {HostCall::end, Layout::bypass}};
   }},
  {"TheSizeMenuAsksTheHostForTheScale", 100,
   [](GateView& view)
   {
     const Centre at = CentreOf(view.SizeChoiceArea(150));
     view.OnMouseDown(at.x, at.y, left_button);
     view.OnMouseUp(at.x, at.y, {});
     // The host has not answered the request for 150, so the view is still at 100, and choosing
     // the present size asks for nothing.
     const Centre same = CentreOf(view.SizeChoiceArea(100));
     view.OnMouseDown(same.x, same.y, left_button);
     view.OnMouseUp(same.x, same.y, {});
   },
   [](const GateParameterDisplay&) -> std::vector<HostCall> {
     return {{HostCall::scale, 150}};
   }},
  {"DraggingTheOpenLineSetsTheThreshold", 100,
   [](GateView& view)
   {
     const Rect plot = view.HistoryPlot();
     const auto y = static_cast<int>(std::lround(view.HistoryY(-40)));
     // Two pixels above the line are near enough to grab it. The threshold starts at -40 dB, which
     // is where the line is drawn.
     view.OnMouseDown(plot.left + 20, y - 2, left_button);
     view.OnMouseDrag(plot.left + 20, static_cast<int>(std::lround(view.HistoryY(-30))), left_button);
     view.OnMouseUp(plot.left + 20, 0, {});
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     const GateViewFixture probe(100);
     const Rect plot = probe.view.HistoryPlot();
     const auto y = static_cast<int>(std::lround(probe.view.HistoryY(-30)));
     // The pointer sits on a whole pixel row, so the expected level is worked back from that row
     // and not taken as exactly -30. The plot runs from 0 dB at the top to -100 dB at the bottom;
     // a row halfway down stands for -50. The two pixels the press was off the line do not count.
     const double level = -100.0 * (y - plot.top) / plot.Height();
     return {{HostCall::begin, Layout::threshold},
             {HostCall::perform, Layout::threshold, display.ToNormalized(Layout::threshold, level)},
             {HostCall::end, Layout::threshold}};
   }},
  {"DraggingTheCloseLineSetsTheHysteresis", 100,
   [](GateView& view)
   {
     const Rect plot = view.HistoryPlot();
     // Puts the close line at about -50 dB, 10 below the open line, where the press below looks
     // for it.
     view.SetParameter(Layout::hysteresis, 0.25);
     const auto y = static_cast<int>(std::lround(view.HistoryY(-50)));
     view.OnMouseDown(plot.left + 20, y - 1, left_button);
     view.OnMouseDrag(plot.left + 20, static_cast<int>(std::lround(view.HistoryY(-60))), left_button);
     view.OnMouseUp(plot.left + 20, 0, {});
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     const GateViewFixture probe(100);
     const Rect plot = probe.view.HistoryPlot();
     const auto y = static_cast<int>(std::lround(probe.view.HistoryY(-60)));
     const double level = -100.0 * (y - plot.top) / plot.Height();
     // Hysteresis is the distance from the threshold down to the close line, so at about -60 dB it
     // is -40 - (-60) = 20 dB.
     return {{HostCall::begin, Layout::hysteresis},
             {HostCall::perform, Layout::hysteresis, display.ToNormalized(Layout::hysteresis, -40 - level)},
             {HostCall::end, Layout::hysteresis}};
   }},
  {"LosingTheCaptureEndsTheEditOnce", 100,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::range);
     view.OnMouseDown(at.x, at.y, left_button);
     view.OnMouseDrag(at.x, at.y - 5, left_button);
     // Losing the capture must close the edit, since no release may follow. The drag, release and
     // second loss after it must add nothing.
     view.OnCaptureLost();
     view.OnMouseDrag(at.x, at.y - 50, left_button);
     view.OnMouseUp(at.x, at.y - 50, {});
     view.OnCaptureLost();
   },
   [](const GateParameterDisplay& display) -> std::vector<HostCall>
   {
     // Only the drag before the loss counts: 5 / 250 = 0.02.
     return {{HostCall::begin, Layout::range},
             {HostCall::perform, Layout::range, Default(display, Layout::range) + 0.02},
             {HostCall::end, Layout::range}};
   }},
  {"APressWithoutARelaseEndsTheOldEditFirst", 100,
   [](GateView& view)
   {
     const Centre first = Knob(view, Layout::ratio);
     const Centre second = Knob(view, Layout::knee);
     view.OnMouseDown(first.x, first.y, left_button);
     view.OnMouseDown(second.x, second.y, left_button);
     view.OnMouseUp(second.x, second.y, {});
   },
   [](const GateParameterDisplay&) -> std::vector<HostCall>
   {
     // The first edit closes before the second begins, so the host never sees one edit inside
     // another.
     return {{HostCall::begin, Layout::ratio},
             {HostCall::end, Layout::ratio},
             {HostCall::begin, Layout::knee},
             {HostCall::end, Layout::knee}};
   }},
  {"TheWheelWaitsWhileADragHoldsAnEdit", 100,
   [](GateView& view)
   {
     const Centre at = Knob(view, Layout::ratio);
     view.OnMouseDown(at.x, at.y, left_button);
     // A wheel turn brackets an edit of its own, which would nest inside the one the drag holds,
     // so it has to be ignored.
     view.OnMouseWheel(at.x, at.y, {}, 1);
     view.OnMouseUp(at.x, at.y, {});
   },
   [](const GateParameterDisplay&) -> std::vector<HostCall> {
     return {{HostCall::begin, Layout::ratio}, {HostCall::end, Layout::ratio}};
   }},
};

TEST_P(GateViewGestures, MakeExactlyTheseHostCalls)
{
  GateViewFixture fixture(GetParam().scale);
  GetParam().gesture(fixture.view);
  ExpectCalls(fixture.host.calls, GetParam().expected(fixture.display));
}

INSTANTIATE_TEST_SUITE_P(Table, GateViewGestures, ::testing::ValuesIn(gesture_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random presses, drags, releases, wheel turns, double-clicks and lost
// captures anywhere on the view: every perform lies inside an open edit of
// its parameter, and every edit that begins ends exactly once.
TEST(GateViewEdits, EveryBeginGetsOneEndWhateverTheMouseDoes)
{
  GateViewFixture fixture;
  // A fixed seed repeats the same run with a given standard library; another library's
  // distributions may draw other numbers.
  std::mt19937 random(7);
  const int width = fixture.view.Surface().Width();
  const int height = fixture.view.Surface().Height();
  for (int step = 0; step < 20000; ++step)
  {
    const int x = std::uniform_int_distribution<int>(0, width - 1)(random);
    const int y = std::uniform_int_distribution<int>(0, height - 1)(random);
    switch (std::uniform_int_distribution<int>(0, 6)(random))
    {
    // One press in four is a right click, which asks for a menu or does nothing but must not begin
    // an edit.
    case 0: fixture.view.OnMouseDown(x, y, random() % 4 == 0 ? right_button : left_button); break;
    case 1:
    case 2: fixture.view.OnMouseDrag(x, y, random() % 2 == 0 ? shift_drag : left_button); break;
    case 3: fixture.view.OnMouseUp(x, y, {}); break;
    case 4: fixture.view.OnMouseWheel(x, y, {}, std::uniform_int_distribution<int>(-3, 3)(random)); break;
    case 5: fixture.view.OnMouseDoubleClick(x, y, left_button); break;
    default:
      // A lost capture is kept rare, one step in 56 on average (1/7 times 1/8), so that drags have
      // time to develop.
      if (random() % 8 == 0)
      {
        fixture.view.OnCaptureLost();
      }
      break;
    }
    // The scale menu resizes the view, as a host that agrees would.
    if (!fixture.host.calls.empty() && fixture.host.calls.back().kind == HostCall::scale)
    {
      // The scale call stays last in the list until another call is recorded, so the same scale
      // may be set again on later steps.
      fixture.view.SetScale(fixture.host.calls.back().id);
    }
  }
  // The run can stop in the middle of a drag; this closes an edit that is still open, so the count
  // below can end at -1.
  fixture.view.OnCaptureLost();
  // The id of the edit now open, or -1 for none. One variable is enough because edits may not
  // overlap, even for different parameters.
  int open = -1;
  int edits = 0;
  for (const HostCall& call : fixture.host.calls)
  {
    switch (call.kind)
    {
    case HostCall::begin:
      ASSERT_EQ(open, -1) << "an edit began inside another";
      open = call.id;
      ++edits;
      break;
    case HostCall::perform:
      ASSERT_EQ(open, call.id) << "a perform outside its edit";
      ASSERT_GE(call.value, 0.0);
      ASSERT_LE(call.value, 1.0);
      break;
    case HostCall::end:
      ASSERT_EQ(open, call.id) << "an end without its begin";
      open = -1;
      break;
    // Menu and scale calls are not part of an edit and may come at any point.
    default: break;
    }
  }
  EXPECT_EQ(open, -1);
  // Guards against passing for nothing: a view that ignored the mouse would satisfy the checks
  // above.
  EXPECT_GT(edits, 100);
}

// Copies the pixels, because the surface they come from is painted over before the comparison. The
// area must lie inside the picture.
Bitmap Crop(const Bitmap& picture, const Rect& area)
{
  Bitmap cropped(area.Width(), area.Height());
  for (int y = 0; y < area.Height(); ++y)
  {
    for (int x = 0; x < area.Width(); ++x)
    {
      cropped.Set(x, y, picture.At(area.left + x, area.top + y));
    }
  }
  return cropped;
}

bool SamePixels(const Bitmap& a, const Bitmap& b)
{
  // The sizes are compared first because std::equal reads as many pixels from b as a has.
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin());
}

class GateViewPictures : public ::testing::TestWithParam<int>
{
};

// The value under a knob is its own band of the cell: it changes with the
// text and only with it.
TEST_P(GateViewPictures, KnobTextChangesWithTheValue)
{
  GateViewFixture fixture(GetParam());
  fixture.Refresh();
  const Rect cell = fixture.view.KnobArea(Layout::threshold);
  // The text band is 16 of the view's 360 rows at 100 %, so 24 rows at 150 % and 32 at 200 %.
  const int band = fixture.view.Surface().Height() * 16 / 360;
  const Rect value_band{cell.left, cell.bottom - band, cell.right, cell.bottom};
  const Bitmap before = Crop(fixture.view.Surface(), value_band);
  const Bitmap knob_before = Crop(fixture.view.Surface(), cell);

  fixture.view.SetParameter(Layout::threshold, fixture.display.ToNormalized(Layout::threshold, -12.5));
  const std::optional<Rect> dirty = fixture.view.DirtyArea();
  ASSERT_TRUE(dirty.has_value());
  // The dirty area may be larger, since the threshold also shows on the curve and in the history,
  // but it must cover the whole cell.
  EXPECT_EQ(dirty->Intersection(cell), cell);
  fixture.Refresh();
  const Bitmap after = Crop(fixture.view.Surface(), value_band);
  EXPECT_FALSE(SamePixels(before, after));

  // Back to the same text: the same picture.
  fixture.view.SetParameter(Layout::threshold, fixture.display.DefaultNormalized(Layout::threshold));
  fixture.Refresh();
  // The whole cell is compared here, so traces of the other value left behind by the repaint would
  // show.
  EXPECT_TRUE(SamePixels(Crop(fixture.view.Surface(), cell), knob_before));
}

// Known levels in, the meters' bars and the curve's dot where those levels belong.
TEST_P(GateViewPictures, MetersAndTheCurveDotFollowTheLevels)
{
  GateViewFixture fixture(GetParam());
  fixture.Refresh();
  const Point quiet_dot = fixture.view.DetectorDot();
  const float quiet_meter = fixture.view.InputMeterTop();

  LevelFrame loud{.input_db = -12,
                  .output_db = -12,
                  .detector_db = -20,
                  .state = GateState::open,
                  .samples = 480,
                  .sample_rate = 48000};
  fixture.levels->Push(loud);
  const std::optional<Rect> before_tick = fixture.view.DirtyArea();
  // A push alone marks nothing dirty; the view learns of the frame only when Tick empties the
  // queue.
  EXPECT_FALSE(before_tick.has_value());
  fixture.view.Tick();
  const std::optional<Rect> dirty = fixture.view.DirtyArea();
  ASSERT_TRUE(dirty.has_value());
  fixture.view.Paint(*dirty);

  // Meters from +6 dB (top) to -60 dB (bottom): -12 dB lies 18/66 of the way down.
  const float scale = static_cast<float>(GetParam()) / 100.0f;
  // The meters' area in layout units, that is, pixels at 100 %.
  const Rect meters = Rect{528, 42, 630, 186};
  // Adding 50 before the division rounds to the nearest pixel. At 150 % the top is 63 + 36 = 99
  // and the bottom 279 - 33 = 246, so -12 dB belongs at 99 + 18/66 * 147, about 139.1.
  const float top = static_cast<float>((meters.top * GetParam() + 50) / 100) + 24 * scale;
  const float bottom = static_cast<float>((meters.bottom * GetParam() + 50) / 100) - 22 * scale;
  EXPECT_NEAR(fixture.view.InputMeterTop(), top + 18.0f / 66.0f * (bottom - top), 0.01f);
  EXPECT_LT(fixture.view.InputMeterTop(), quiet_meter);

  // Open at -20 dB: the curve passes the level through unchanged.
  const Point dot = fixture.view.DetectorDot();
  const Rect plot = fixture.view.CurvePlot();
  // The plot spans -100 to 0 dB both ways: -20 dB is 0.8 of the width from the left and, as rows
  // count downwards, 0.2 of the height from the top.
  EXPECT_NEAR(dot.x, plot.left + 0.8 * plot.Width(), 0.01);
  EXPECT_NEAR(dot.y, plot.top + 0.2 * plot.Height(), 0.01);
  EXPECT_GT(dot.x, quiet_dot.x);
  // The dot shows the state's colour at its centre, the meter its bar below its top.
  const Pixel open_colour = GatePalette::accent;
  EXPECT_EQ(fixture.view.Surface().At(static_cast<int>(dot.x), static_cast<int>(dot.y)), open_colour);

  // Closed at -70 dB: the range takes 40 dB off, more than the plot shows.
  LevelFrame closed{.input_db = -70,
                    .output_db = -110,
                    .gain_reduction_db = -40,
                    .detector_db = -70,
                    .state = GateState::closed,
                    .samples = 480,
                    .sample_rate = 48000};
  fixture.levels->Push(closed);
  fixture.Refresh();
  const Point closed_dot = fixture.view.DetectorDot();
  EXPECT_NEAR(closed_dot.x, plot.left + 0.3 * plot.Width(), 0.01);
  // The output would be -70 - 40 = -110 dB, below the plot's -100, so the dot is held at the
  // bottom edge.
  EXPECT_NEAR(closed_dot.y, plot.bottom, 0.01);
  // The reduction bar hangs from the top, so any reduction puts its lower end at a larger row
  // number than the top.
  EXPECT_GT(fixture.view.ReductionMeterBottom(), top);
}

INSTANTIATE_TEST_SUITE_P(Scales, GateViewPictures, ::testing::Values(100, 150, 200));

// A Learn that finishes while the view is open becomes the user's edit: the
// threshold it found, then Learn back off, each bracketed. The first frame
// the view sees only tells it where the count stands.
TEST(GateViewLearn, AFinishedLearnBecomesAnEditTheHostCanUndo)
{
  GateViewFixture fixture;
  LevelFrame frame{.learn_count = 4, .samples = 480, .sample_rate = 48000};
  fixture.levels->Push(frame);
  fixture.Refresh();
  EXPECT_TRUE(fixture.host.calls.empty());

  frame.learn_count = 5;
  frame.learn_found = true;
  frame.learn_floor_db = -70;
  frame.learn_set = true;
  frame.learn_threshold_db = -64;
  fixture.levels->Push(frame);
  // Two frames with the same new count reach one tick, and the finished Learn must still become a
  // single pair of edits.
  fixture.levels->Push(frame);
  fixture.Refresh();
  ExpectCalls(fixture.host.calls,
              {{HostCall::begin, Layout::threshold},
               {HostCall::perform, Layout::threshold, fixture.display.ToNormalized(Layout::threshold, -64)},
               {HostCall::end, Layout::threshold},
               {HostCall::begin, Layout::learn},
               {HostCall::perform, Layout::learn, 0},
               {HostCall::end, Layout::learn}});

  // No quiet passage: the threshold stays, Learn goes off.
  fixture.host.calls.clear();
  frame.learn_count = 6;
  // learn_found stays true and learn_threshold_db still holds -64, so learn_set alone has to
  // decide whether the threshold is written.
  frame.learn_set = false;
  fixture.levels->Push(frame);
  fixture.Refresh();
  ExpectCalls(
    fixture.host.calls,
    {{HostCall::begin, Layout::learn}, {HostCall::perform, Layout::learn, 0}, {HostCall::end, Layout::learn}});
}

TEST(GateViewRepaint, RepaintsOnlyThePartsThatChanged)
{
  GateViewFixture fixture;
  fixture.Refresh();
  EXPECT_EQ(fixture.view.DirtyArea(), std::nullopt);
  // Nothing arrived: nothing to paint.
  fixture.view.Tick();
  EXPECT_EQ(fixture.view.DirtyArea(), std::nullopt);

  fixture.view.SetParameter(Layout::mix, 0.3);
  // Mix shows on its knob alone, so the dirty area must be exactly that cell.
  EXPECT_EQ(fixture.view.DirtyArea(), fixture.view.KnobArea(Layout::mix));
  fixture.Refresh();
  // The same value again changes nothing.
  fixture.view.SetParameter(Layout::mix, 0.3);
  EXPECT_EQ(fixture.view.DirtyArea(), std::nullopt);

  fixture.levels->Push({.input_db = -30,
                        .output_db = -30,
                        .detector_db = -30,
                        .state = GateState::open,
                        .samples = 256,
                        .sample_rate = 48000});
  fixture.view.Tick();
  // At scale 100 the meters' area ends at row 186, which is the bound used below.
  const std::optional<Rect> levels = fixture.view.DirtyArea();
  ASSERT_TRUE(levels.has_value());
  // Header state, curve, history and meters; no knob, no switch.
  EXPECT_LE(levels->bottom, 186);
  EXPECT_FALSE(levels->Intersects(fixture.view.KnobArea(Layout::threshold)));
}

// After one warm-up refresh, ticking, painting and knob edits must run without touching the heap,
// at the largest scale, where the pictures are biggest.
TEST(GateViewRepaint, AllocatesNothingAfterTheFirstFrame)
{
  GateViewFixture fixture(200);
  const auto frame_at = [](int index)
  {
    // Steps of 7 modulo 85 keep the level between -90 and -6 dB and jumping about: index 12 gives
    // -6 and index 13 gives -84.
    const auto level = static_cast<float>(-90 + (index * 7) % 85);
    return LevelFrame{.input_db = level,
                      .output_db = level - 3,
                      .gain_reduction_db = -3,
                      .detector_db = level,
                      .state = static_cast<GateState>(index % 3),
                      .sidechain_present = index % 2 == 0,
                      .learn_found = true,
                      .learn_floor_db = -64,
                      .samples = 512,
                      .sample_rate = 44100};
  };
  for (int index = 0; index < 400; ++index)
  {
    fixture.levels->Push(frame_at(index));
  }
  // Buffers that grow on first use have to do so here, because counting starts afterwards.
  fixture.Refresh();
  const Centre knob = CentreOf(fixture.view.KnobArea(Layout::threshold));
  // The recording host's own list is not the view's to count.
  fixture.host.calls.reserve(1000);
  // Counts from its construction on, so it must come after the warm-up and the reserve. The loop
  // records at most three calls a tick, 180 in all, well within the 1000 reserved.
  const AllocationCounter counter;
  for (int tick = 0; tick < 60; ++tick)
  {
    for (int index = 0; index < 4; ++index)
    {
      fixture.levels->Push(frame_at(tick * 4 + index));
    }
    fixture.view.OnMouseDown(knob.x, knob.y, left_button);
    // Moves by 0 to 6 pixels, so some ticks send a perform and others only a begin and an end.
    fixture.view.OnMouseDrag(knob.x, knob.y - tick % 7, left_button);
    fixture.view.OnMouseUp(knob.x, knob.y, {});
    // Alternates between 0 and 1, so the switch and the sidechain status change on each tick and
    // have to be repainted.
    fixture.view.SetParameter(Layout::sidechain, tick % 2);
    fixture.Refresh();
  }
  EXPECT_EQ(counter.count(), 0u);
}

TEST(LevelQueueOrder, HandsItemsOverInOrderAndDropsWhenFull)
{
  // All four slots must be usable: four pushes fit and the fifth is refused.
  SpscQueue<int, 4> queue;
  int item = 0;
  EXPECT_FALSE(queue.Pop(item));
  for (int value = 1; value <= 4; ++value)
  {
    EXPECT_TRUE(queue.Push(value));
  }
  EXPECT_FALSE(queue.Push(5));
  for (int value = 1; value <= 2; ++value)
  {
    ASSERT_TRUE(queue.Pop(item));
    EXPECT_EQ(item, value);
  }
  // Two pops freed two slots, so this item goes in behind 3 and 4 and makes the positions wrap
  // round.
  EXPECT_TRUE(queue.Push(6));
  // The refused 5 is gone for good; it does not turn up later once there is room.
  const int rest[] = {3, 4, 6};
  for (const int value : rest)
  {
    ASSERT_TRUE(queue.Pop(item));
    EXPECT_EQ(item, value);
  }
  EXPECT_FALSE(queue.Pop(item));
}

TEST(LevelQueueOrder, KeepsTheOrderAcrossThreads)
{
  // With 64 slots for 200000 values the positions wrap some 3000 times, and both full and empty
  // queues are likely to occur on the way.
  auto queue = std::make_unique<SpscQueue<std::uint64_t, 64>>();
  constexpr std::uint64_t count = 200000;
  std::thread producer(
    [&]
    {
      for (std::uint64_t value = 1; value <= count;)
      {
        // The value goes up only after a successful push, so a full queue means trying again and
        // no number is skipped.
        if (queue->Push(value))
        {
          ++value;
        }
      }
    });
  std::uint64_t expected = 1;
  std::uint64_t item = 0;
  while (expected <= count)
  {
    if (queue->Pop(item))
    {
      // Any lost, repeated or reordered value breaks the run of consecutive numbers at once.
      ASSERT_EQ(item, expected);
      ++expected;
    }
  }
  producer.join();
}
} // namespace
} // namespace Varo::Testing
