// The parts VaroGate's view is put together from, each on its own: the
// history's bins, the readings of the meters and Learn, and the layout's
// hit-testing and repaint areas.
#include "products/gate/editor/view_probes.h"

#include "products/gate/editor/gate_history.h"
#include "products/gate/editor/gate_readings.h"
#include "products/gate/editor/gate_view_layout.h"

#include "ui/case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Varo::Testing
{
namespace
{
using Varo::Testing::PrintTo;
namespace Layout = GateLayout;

// With bin_samples below, one bin covers 960 / 48000 s, which is 20 ms.
constexpr float rate = 48000;
// One bin of the history at that rate.
constexpr std::int32_t bin_samples = 960;

LevelFrame Frame(float input_db, float output_db, float reduction_db, GateState state, std::int32_t samples)
{
  return {.input_db = input_db,
          .output_db = output_db,
          .gain_reduction_db = reduction_db,
          .state = state,
          .samples = samples,
          .sample_rate = rate};
}

struct Levels
{
  float input_db;
  float output_db;
  float reduction_db;
  GateState state;
};

struct HistoryCase
{
  const char* name;
  std::vector<LevelFrame> frames;
  // The newest bins, newest last; every bin before them stays silent.
  std::vector<Levels> newest;
};

// What a bin holds before any audio reaches it: both levels at the bottom of the scale, no
// reduction, gate closed.
const Levels silent{-100, -100, 0, GateState::closed};

// In the case of two halves, 480 samples each fill one bin, and its values come from different
// frames: input -20 from the second, output -50 from the first, reduction -10 from the second and
// the open state from the first. In the last case NaN falls to -100, an output of 40 is held to
// 12, and an infinite reduction counts as none.
const HistoryCase history_cases[] = {
  {"AFrameOfOneBinFillsTheNewest",
   {Frame(-30, -40, -5, GateState::open, bin_samples)},
   {{-30, -40, -5, GateState::open}}},
  {"TwoHalvesMakeOneBinOfTheirLoudestAndMostOpen",
   {Frame(-30, -50, -5, GateState::open, bin_samples / 2), Frame(-20, -60, -10, GateState::closed, bin_samples / 2)},
   {{-20, -50, -10, GateState::open}}},
  {"AHalfBinIsNotShownYet", {Frame(-30, -40, -5, GateState::hold, bin_samples / 2)}, {silent}},
  // A bin shows once it is full; the rest waits in the open bin.
  {"ThreeBinsAndAQuarterInOneFrame",
   {Frame(-12, -12, 0, GateState::open, 3 * bin_samples + bin_samples / 4)},
   {silent, {-12, -12, 0, GateState::open}, {-12, -12, 0, GateState::open}, {-12, -12, 0, GateState::open}}},
  {"AFrameWithoutTimeIsPassedOver",
   {Frame(-10, -10, 0, GateState::open, 0), LevelFrame{.input_db = -10, .samples = bin_samples, .sample_rate = 0}},
   {silent}},
  {"LevelsOutsideTheScaleAreHeldToIt",
   {Frame(std::nanf(""), 40, -std::numeric_limits<float>::infinity(), GateState::closed, bin_samples)},
   {{-100, 12, 0, GateState::closed}}},
};

class GateHistoryBins : public ::testing::TestWithParam<HistoryCase>
{
};

// Feeds the frames of a case in order, then checks the whole history, so a frame that spills into
// older bins fails as well.
TEST_P(GateHistoryBins, KeepTheLevelsOfTheTimeTheyCover)
{
  GateHistory history;
  for (const LevelFrame& frame : GetParam().frames)
  {
    history.Take(frame);
  }
  const std::vector<Levels>& newest = GetParam().newest;
  for (int bin = 0; bin < GateHistory::bins; ++bin)
  {
    // The newest bin has the highest index. Distance 0 from the end picks the last entry of
    // newest; with four entries, distance 3 picks the first, and from distance 4 on a bin must be
    // silent.
    const int from_end = GateHistory::bins - 1 - bin;
    const Levels& expected = from_end < static_cast<int>(newest.size())
                               ? newest[newest.size() - 1 - static_cast<std::size_t>(from_end)]
                               : silent;
    const GateHistory::Bin& shown = history.At(bin);
    EXPECT_EQ(shown.input_db, expected.input_db) << "bin " << bin;
    EXPECT_EQ(shown.output_db, expected.output_db) << "bin " << bin;
    EXPECT_EQ(shown.gain_reduction_db, expected.reduction_db) << "bin " << bin;
    EXPECT_EQ(shown.state, expected.state) << "bin " << bin;
  }
}

// GoogleTest takes only letters, digits and underscores in these names and wants them unique,
// which is why the cases are named in one word.
INSTANTIATE_TEST_SUITE_P(Table, GateHistoryBins, ::testing::ValuesIn(history_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GateHistoryBins, ABlockLongerThanTheHistoryFillsItWhole)
{
  GateHistory history;
  // Ten seconds in a single frame, worth 500 bins, so one Take has to overwrite every bin the
  // history has.
  history.Take(Frame(-70, -80, -20, GateState::hold, static_cast<std::int32_t>(rate) * 10));
  for (int bin = 0; bin < GateHistory::bins; ++bin)
  {
    EXPECT_EQ(history.At(bin).input_db, -70) << "bin " << bin;
    EXPECT_EQ(history.At(bin).state, GateState::hold) << "bin " << bin;
  }
}

// The meters rise at once and fall 20 dB for each second of audio the
// frames of a tick covered.
TEST(GateReadingsMeters, RiseAtOnceAndFallTwentyDecibelsASecond)
{
  GateReadings readings;
  readings.Take(Frame(-10, -16, -30, GateState::open, 24000));
  // Take only gathers the frames of a tick; Settle then moves the meters once for all of them.
  readings.Settle();
  EXPECT_EQ(readings.InputMeterDb(), -10);
  EXPECT_EQ(readings.OutputMeterDb(), -16);
  // Reduction is negative, so for this meter the jump goes towards the lower value and the slow
  // return towards 0.
  EXPECT_EQ(readings.ReductionMeterDb(), -30);

  // Half a second of quiet in two frames: 10 dB down, the reduction 10 dB back.
  readings.Take(Frame(-90, -90, 0, GateState::closed, 12000));
  readings.Take(Frame(-90, -90, 0, GateState::closed, 12000));
  // The fall follows the time of both frames together: 24000 samples at 48000 are 0.5 s, so the
  // input goes from -10 to -20 and the output from -16 to -26.
  readings.Settle();
  EXPECT_FLOAT_EQ(readings.InputMeterDb(), -20);
  EXPECT_FLOAT_EQ(readings.OutputMeterDb(), -26);
  EXPECT_FLOAT_EQ(readings.ReductionMeterDb(), -20);

  // Long enough to fall to the quiet level, and no further.
  readings.Take(Frame(-90, -90, 0, GateState::closed, 480000));
  readings.Settle();
  // Ten seconds would allow a fall of 200 dB, but the meter stops at the level itself, so the
  // value is compared exactly.
  EXPECT_EQ(readings.InputMeterDb(), -90);
  EXPECT_EQ(readings.ReductionMeterDb(), 0);
  EXPECT_EQ(readings.State(), GateState::closed);
}

// Take returns true when learn_count differs from the frame before. Testing for a difference and
// not for a larger number is what lets the step from 5 to 0 count.
TEST(GateReadingsLearn, AFinishedLearnIsToldOnceAndNotOnTheFirstFrame)
{
  GateReadings readings;
  const auto count = [](std::uint32_t value) { return LevelFrame{.learn_count = value}; };
  EXPECT_FALSE(readings.Take(count(4))) << "the first frame only says where the count stands";
  EXPECT_FALSE(readings.Take(count(4)));
  EXPECT_TRUE(readings.Take(count(5)));
  EXPECT_FALSE(readings.Take(count(5)));
  EXPECT_TRUE(readings.Take(count(0))) << "a count that wrapped round still changed";
}

class GateViewLayoutAtScale : public ::testing::TestWithParam<int>
{
};

// Hit-testing must be the inverse of the area functions at each scale, and a point on a knob must
// not count as a switch, or the other way round.
TEST_P(GateViewLayoutAtScale, FindsEveryControlAtItsCentreAndNothingBetween)
{
  const GateViewLayout layout(GetParam());
  for (const Layout::ControlPlace& place : Layout::knobs)
  {
    const Centre at = CentreOf(layout.KnobArea(place.id));
    EXPECT_EQ(layout.KnobAt(at.x, at.y), place.id);
    EXPECT_EQ(layout.SwitchAt(at.x, at.y), -1);
  }
  for (const Layout::ControlPlace& place : Layout::switches)
  {
    const Centre at = CentreOf(layout.SwitchArea(place.id));
    EXPECT_EQ(layout.SwitchAt(at.x, at.y), place.id);
    EXPECT_EQ(layout.KnobAt(at.x, at.y), -1);
  }
  for (const int scale : Layout::scales)
  {
    const Centre at = CentreOf(layout.SizeChoiceArea(scale));
    EXPECT_EQ(layout.SizeChoiceAt(at.x, at.y), scale);
  }
  // Inside the curve panel there is no control.
  const Centre curve = CentreOf(layout.CurvePlot());
  EXPECT_EQ(layout.KnobAt(curve.x, curve.y), -1);
  EXPECT_EQ(layout.SwitchAt(curve.x, curve.y), -1);
  // SizeChoiceAt answers with a scale in percent, so no hit is 0 here, while the lookups that
  // answer with an id use -1.
  EXPECT_EQ(layout.SizeChoiceAt(curve.x, curve.y), 0);
}

// The preset menu is the one part painted over others.
TEST_P(GateViewLayoutAtScale, PartsLieInsideTheViewAndNeverOverlap)
{
  const GateViewLayout layout(GetParam());
  // The loop stops before preset_menu_part, so a part numbered after the menu would not be checked
  // here.
  for (int part = 0; part < GateViewLayout::preset_menu_part; ++part)
  {
    const Rect area = layout.PartArea(part);
    EXPECT_FALSE(area.IsEmpty()) << "part " << part;
    // An area equal to its own intersection with the view lies wholly inside it.
    EXPECT_EQ(area.Intersection(layout.Bounds()), area) << "part " << part;
    // Starting after part compares each pair once and no part with itself.
    for (int other = part + 1; other < GateViewLayout::preset_menu_part; ++other)
    {
      EXPECT_FALSE(area.Intersects(layout.PartArea(other))) << "parts " << part << " and " << other;
    }
  }
}

TEST_P(GateViewLayoutAtScale, ThePresetMenuHasNoAreaClosedAndFitsInTheViewWithAllItsRows)
{
  GateViewLayout layout(GetParam());
  // A new layout has no menu rows, so the menu has no area and even the middle of the view hits no
  // row.
  EXPECT_TRUE(layout.PartArea(GateViewLayout::preset_menu_part).IsEmpty());
  EXPECT_EQ(layout.PresetRowAt(layout.Bounds().Width() / 2, layout.Bounds().Height() / 2), -1);
  // Opens the menu at its full number of rows, the largest area it has to fit into the view.
  layout.SetPresetMenuRows(Layout::preset_menu_rows);
  const Rect menu = layout.PartArea(GateViewLayout::preset_menu_part);
  EXPECT_EQ(menu.Intersection(layout.Bounds()), menu);
  EXPECT_GT(menu.top, layout.PresetButton().bottom);
  for (int row = 0; row < Layout::preset_menu_rows; ++row)
  {
    const Rect area = layout.PresetRowArea(row);
    EXPECT_EQ(area.Intersection(menu), area) << "row " << row;
    // One pixel in from the left edge must already hit, so a row can be clicked beside its text
    // too.
    EXPECT_EQ(layout.PresetRowAt(area.left + 1, area.top + area.Height() / 2), row);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, GateViewLayoutAtScale, ::testing::ValuesIn(Layout::scales));

// A parameter and the parts that must be repainted when its value changes.
struct ShowingCase
{
  const char* name;
  int id;
  std::vector<int> parts;
};

// A knob's part number is first_knob plus its place in Layout::knobs, so reordering that table
// renumbers the parts. Gives -1 for an id that is no knob's.
constexpr int KnobPart(int id)
{
  for (int index = 0; index < GateViewLayout::knob_count; ++index)
  {
    if (Layout::knobs[static_cast<std::size_t>(index)].id == id)
    {
      return GateViewLayout::first_knob + index;
    }
  }
  return -1;
}

// The same for switches, counted from first_switch in the order of Layout::switches.
constexpr int SwitchPart(int id)
{
  for (int index = 0; index < GateViewLayout::switch_count; ++index)
  {
    if (Layout::switches[static_cast<std::size_t>(index)].id == id)
    {
      return GateViewLayout::first_switch + index;
    }
  }
  return -1;
}

// Threshold and Mode also shape the curve and the history, so their cases name three parts, while
// Mix shows on its knob alone.
const ShowingCase showing_cases[] = {
  {"ThresholdOnItsKnobTheCurveAndTheHistory",
   Layout::threshold,
   {KnobPart(Layout::threshold), GateViewLayout::curve_part, GateViewLayout::history_part}},
  {"ModeOnItsSwitchTheCurveAndTheHistory",
   Layout::mode,
   {SwitchPart(Layout::mode), GateViewLayout::curve_part, GateViewLayout::history_part}},
  {"SidechainOnItsSwitchAndItsStatus",
   Layout::sidechain,
   {SwitchPart(Layout::sidechain), GateViewLayout::sidechain_part}},
  {"LearnOnItsSwitchAndTheFloor", Layout::learn, {SwitchPart(Layout::learn), GateViewLayout::learn_part}},
  {"MixOnItsKnobAlone", Layout::mix, {KnobPart(Layout::mix)}},
  {"AnUnknownIdNowhere", 99, {}},
};

class GateViewLayoutShowing : public ::testing::TestWithParam<ShowingCase>
{
};

TEST_P(GateViewLayoutShowing, NamesThePartsToRepaintForAParameter)
{
  GateViewLayout::Parts expected;
  for (const int part : GetParam().parts)
  {
    expected.set(static_cast<std::size_t>(part));
  }
  // The sets must be equal: a missing part would leave an old value on screen, and an extra one
  // would repaint for nothing.
  EXPECT_EQ(GateViewLayout::PartsShowing(GetParam().id), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, GateViewLayoutShowing, ::testing::ValuesIn(showing_cases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace Varo::Testing
