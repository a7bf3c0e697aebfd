/*
 * Compares what the expander's editor paints, pixel by pixel or by recognised frame, with what its
 * knob values call for, and checks which area it reports as dirty. Values come in through
 * SetParameterFromPlug or the mouse, DirtyArea unites the controls they touched, and Paint draws
 * and cleans. The fixture's Refresh plays a window's timer by chaining the last two. The final
 * test sends values from a second thread while the first one paints.
 */
#include "ui/case_name.h"
#include "ui/expander_editor_fixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace Varo::Testing
{
namespace
{
using Varo::Testing::PrintTo;

class EditorPainting : public ExpanderEditorTest
{
protected:
  // What the surface must hold inside `area` after painting it: the background
  // with the knob's frame laid over it wherever a knob is.
  Pixel Expected(int x, int y) const
  {
    const Pixel under = background.At(x, y);
    for (int index = 0; index < 5; ++index)
    {
      const int left = KnobLeft(index);
      const int top = EditorLayout::knob_top;
      if (x >= left && x < left + knob_size && y >= top && y < top + knob_size)
      {
        const int frame = frames[static_cast<std::size_t>(index)];
        // Frames count from 1, so frame 14 starts at strip row 13 * 43.
        return SourceOver(knob_strip.At(x - left, (frame - 1) * knob_size + (y - top)), under);
      }
    }
    return under;
  }

  // Pixels beyond `area` must equal `outside`, which catches painting that spills over as well as
  // painting that is wrong.
  void ExpectPainted(const Rect& area, Pixel outside)
  {
    int wrong = 0;
    for (int y = 0; y < editor.Height(); ++y)
    {
      for (int x = 0; x < editor.Width(); ++x)
      {
        const Pixel expected = area.Contains(x, y) ? Expected(x, y) : outside;
        // The count goes up only on a mismatch, and only the first five are reported, so a wholly
        // wrong surface does not flood the log.
        if (editor.Surface().At(x, y) != expected && ++wrong <= 5)
        {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << editor.Surface().At(x, y)
                        << ", expected " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  void ShowValues(const std::array<double, 5>& values, const std::array<int, 5>& shown_frames)
  {
    for (int index = 0; index < 5; ++index)
    {
      editor.SetParameterFromPlug(index, values[static_cast<std::size_t>(index)]);
    }
    // The frames are passed in by hand, so Expected does not depend on the strip's own choice of
    // frame.
    frames = shown_frames;
  }

  std::array<int, 5> frames{};
};

TEST_F(EditorPainting, AFreshEditorShowsTheDefaultFrames)
{
  OpenWindow();
  // Each frame is the value times 42, rounded, plus 1: 0.301511 gives 12.7, so 13 and frame 14;
  // 0.100504 gives 4.2, so 4 and frame 5.
  const std::array<int, 5> expected{14, 14, 43, 5, 31};
  for (int index = 0; index < 5; ++index)
  {
    EXPECT_EQ(ShownFrame(index), expected[static_cast<std::size_t>(index)]) << "knob " << index;
  }
}

TEST_F(EditorPainting, AHostChangeWhileClosedShowsWhenTheWindowOpens)
{
  // -45 dB on the Threshold's square-law scale.
  editor.SetParameterFromPlug(2, 0.5);
  OpenWindow();
  EXPECT_EQ(ShownFrame(2), 22);
}

TEST_F(EditorPainting, TheWholeEditorIsTheBackgroundWithEachKnobFrameBlendedOverIt)
{
  // 0.25 and 0.75 fall halfway between steps, at 10.5 and 31.5, and go up to frames 12 and 33.
  ShowValues({0.0, 0.25, 0.5, 0.75, 1.0}, {1, 12, 22, 33, 43});
  OpenWindow();
  ExpectPainted(Rect{0, 0, 369, 100}, 0);
}

TEST_F(EditorPainting, OnlyTheGivenAreaIsPainted)
{
  ShowValues({0.1, 0.2, 0.3, 0.4, 0.6}, {5, 9, 14, 18, 26});
  // The left and top edges take in knob 0 from row 40 down, and the right edge cuts knob 1, which
  // starts at 94, after six columns.
  const Rect area{20, 40, 100, 95};
  // No window is opened first, so whatever Paint leaves alone still holds 0.
  editor.Paint(area);
  ExpectPainted(area, 0);
}

TEST_F(EditorPainting, PaintingAnAreaBeyondTheSurfaceIsClipped)
{
  ShowValues({0.0, 0.0, 0.0, 0.0, 1.0}, {1, 1, 1, 1, 43});
  editor.Paint(Rect{300, -50, 1000, 60});
  ExpectPainted(Rect{300, 0, 369, 60}, 0);
}

TEST_F(EditorPainting, AKnobSetFromThePlugInIsPaintedOnTwoConsecutiveRefreshes)
{
  OpenWindow();
  EXPECT_EQ(Refresh(), std::nullopt);
  editor.SetParameterFromPlug(1, 0.8);
  EXPECT_EQ(Refresh(), Knob(1).Bounds());
  EXPECT_EQ(Refresh(), Knob(1).Bounds());
  EXPECT_EQ(Refresh(), std::nullopt);
  EXPECT_EQ(ShownFrame(1), 35);
}

TEST_F(EditorPainting, AKnobMovedInTheEditorIsPaintedOnOneRefresh)
{
  OpenWindow();
  // Five notches move the value by editor input, which leaves no redraw pending after the first
  // paint, unlike a value from the plug-in.
  editor.OnMouseWheel(KnobCentreX(4), knob_centre_y, {}, 5);
  EXPECT_EQ(Refresh(), Knob(4).Bounds());
  EXPECT_EQ(Refresh(), std::nullopt);
}

TEST_F(EditorPainting, TheSameValueFromThePlugInPaintsNothing)
{
  OpenWindow();
  editor.SetParameterFromPlug(3, normalized_defaults[3]);
  // No control has parameter 7, so the value must be dropped without dirtying anything.
  editor.SetParameterFromPlug(7, 0.5);
  EXPECT_EQ(Refresh(), std::nullopt);
}

TEST_F(EditorPainting, APaintCleansControlsItDidNotReach)
{
  OpenWindow();
  editor.SetParameterFromPlug(0, 0.9);
  // Knob 0 starts at row 31, outside these ten rows, yet each paint still takes it one step nearer
  // to clean.
  editor.Paint(Rect{300, 0, 369, 10});
  EXPECT_TRUE(Knob(0).IsDirty());
  EXPECT_FALSE(Knob(0).NeedsRedraw());
  editor.Paint(Rect{300, 0, 369, 10});
  EXPECT_FALSE(Knob(0).IsDirty());
}

struct DirtyCase
{
  const char* name;
  std::vector<int> changed;
  std::optional<Rect> area;
};

// The fixture base is already a GoogleTest test, so only the parameter interface is added.
class DirtyArea : public ExpanderEditorTest, public ::testing::WithParamInterface<DirtyCase>
{
};

TEST_P(DirtyArea, IsTheUnionOfTheChangedKnobs)
{
  OpenWindow();
  for (const int index : GetParam().changed)
  {
    // 0.55 differs from all five defaults; an equal value would leave its knob clean.
    editor.SetParameterFromPlug(index, 0.55);
  }
  EXPECT_EQ(editor.DirtyArea(), GetParam().area);
}

INSTANTIATE_TEST_SUITE_P(Changes, DirtyArea,
                         ::testing::Values(DirtyCase{"None", {}, std::nullopt},
                                           DirtyCase{"One", {2}, Rect{163, 31, 206, 74}},
                                           DirtyCase{"TwoApart", {1, 3}, Rect{94, 31, 275, 74}},
                                           DirtyCase{"Outermost", {4, 0}, Rect{25, 31, 344, 74}},
                                           DirtyCase{"Neighbours", {3, 4}, Rect{232, 31, 344, 74}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(EditorPainting, AnOpeningWindowPaintsEverything)
{
  OpenWindow();
  editor.MarkAllDirty();
  EXPECT_EQ(editor.DirtyArea(), (Rect{0, 0, 369, 100}));
  for (int position = 0; position < editor.ControlCount(); ++position)
  {
    // Without a pending redraw, one paint is enough to clean the whole editor.
    EXPECT_FALSE(editor.ControlAt(position).NeedsRedraw());
  }
}

TEST_F(EditorPainting, TheLastValueFromTheAudioThreadIsPaintedWhileTheEditorRefreshes)
{
  OpenWindow();
  std::atomic<bool> done{false};
  std::thread audio(
    [this, &done]
    {
      for (int block = 0; block < 20000; ++block)
      {
        // Runs through all five knobs and the full range from 0 to 1, as block % 97 ends at 96.
        editor.SetParameterFromPlug(block % 5, (block % 97) / 96.0);
      }
      editor.SetParameterFromPlug(2, 0.5);
      // Set after the last value, so once the loop below sees it, that value is already in the
      // editor.
      done.store(true);
    });
  while (!done.load())
  {
    Refresh();
  }
  audio.join();
  // The last value may have come after the final refresh above or between its two paints, so
  // refreshing goes on until nothing is dirty.
  while (Refresh())
  {
  }
  EXPECT_EQ(ShownFrame(2), 22);
}
} // namespace
} // namespace Varo::Testing
