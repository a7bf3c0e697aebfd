/*
 * Checks how the expander's editor is put together, first from bitmaps made in memory and then
 * from PNG resources that pass through the image cache. The layout tests compare position,
 * parameter and blending of each control. The build tests run the whole path from resource lookup
 * through decoding to painted pixels, and show that a second editor reuses the first one's images
 * and that no editor comes back when an image is absent.
 */
#include "ui/expander_editor_fixture.h"
#include "ui/fake_resources.h"
#include "ui/recording_editor_host.h"
#include "ui/test_images.h"
#include "ui/test_png_writer.h"

#include "products/expander/editor/editor_layout.h"
#include "ui/controls/bitmap_control.h"
#include "ui/controls/knob_control.h"

#include <gtest/gtest.h>

namespace Varo::Testing
{
namespace
{
struct PlacedControl
{
  Rect bounds;
  int parameter;
};

using ExpanderLayout = FreshExpanderEditorTest;

TEST_F(ExpanderLayout, PlacesTheBackgroundAndFiveKnobsInParameterOrder)
{
  // A parameter of -1 marks the background, which stands for none. Knob rectangles are 43 wide and
  // 69 apart from left to left.
  const PlacedControl expected[] = {{{0, 0, 369, 100}, -1},  {{25, 31, 68, 74}, 0},   {{94, 31, 137, 74}, 1},
                                    {{163, 31, 206, 74}, 2}, {{232, 31, 275, 74}, 3}, {{301, 31, 344, 74}, 4}};
  ASSERT_EQ(editor.ControlCount(), 6);
  for (int position = 0; position < 6; ++position)
  {
    const Control& control = editor.ControlAt(position);
    EXPECT_EQ(control.Bounds(), expected[position].bounds) << "position " << position;
    EXPECT_EQ(control.ParameterIndex(), expected[position].parameter) << "position " << position;
    EXPECT_EQ(dynamic_cast<const KnobControl*>(&control) != nullptr, position > 0) << "position " << position;
    // The background is copied because it lies under everything else; the knobs are blended so
    // that it shows through their transparent parts.
    EXPECT_EQ(control.BlendMode().method, position == 0 ? BlendMethod::copy : BlendMethod::alpha);
    EXPECT_EQ(control.BlendMode().weight, 1.0);
  }
  EXPECT_EQ(editor.Width(), 369);
  EXPECT_EQ(editor.Height(), 100);
  EXPECT_EQ(editor.FramesPerSecond(), 25);
  EXPECT_EQ(editor.CapturedControl(), -1);
  EXPECT_EQ(editor.DirtyArea(), std::nullopt);
}

TEST(KnobLayout, RectanglesFollowTheKnobImage)
{
  const Bitmap background = MakeBackground();
  const Bitmap knobs = MakeKnobStrip(50, 43);
  RecordingEditorHost host;
  Editor editor(host, EditorLayout::width, EditorLayout::height, EditorLayout::frames_per_second);
  AttachExpanderControls(editor, background, knobs);
  // Only the left and top come from the layout. With 50-pixel frames the third knob ends at 163 +
  // 50 and 31 + 50 instead of at 206 and 74.
  EXPECT_EQ(editor.ControlAt(3).Bounds(), (Rect{163, 31, 213, 81}));
}

class BuiltEditor : public ::testing::Test
{
protected:
  BuiltEditor()
  {
    resources.Add(101, "PNG", EncodePng(MakeBackground(), false));
    resources.Add(102, "PNG", EncodePng(MakeKnobStrip(), true));
  }

  static const Bitmap& ImageOf(const Editor& editor, int position)
  {
    // The cast is to a reference, so a control that is no bitmap control throws std::bad_cast and
    // fails the test.
    return dynamic_cast<const BitmapControl&>(editor.ControlAt(position)).Strip().Image();
  }

  FakeResources resources;
  ImageCache cache;
  RecordingEditorHost host;
};

TEST_F(BuiltEditor, InstancesShareTheImagesDecodedForTheFirst)
{
  const std::unique_ptr<Editor> first = BuildExpanderEditor(host, cache, resources);
  const std::unique_ptr<Editor> second = BuildExpanderEditor(host, cache, resources);
  ASSERT_TRUE(first && second);
  // One lookup for each of the two images; the second build adds none.
  EXPECT_EQ(resources.lookups, 2);
  // Addresses are compared, as equal pixels in two separate copies would not prove sharing.
  EXPECT_EQ(&ImageOf(*first, 0), &ImageOf(*second, 0));
  EXPECT_EQ(&ImageOf(*first, 5), &ImageOf(*second, 5));
  EXPECT_EQ(ImageOf(*first, 0).Width(), 369);
  EXPECT_EQ(ImageOf(*first, 5).Height(), 1849);
  EXPECT_EQ(first->ControlAt(5).Bounds(), (Rect{301, 31, 344, 74}));
}

TEST_F(BuiltEditor, PaintsTheDecodedArtwork)
{
  const std::unique_ptr<Editor> editor = BuildExpanderEditor(host, cache, resources);
  ASSERT_TRUE(editor);
  editor->SetParameterFromPlug(4, 0.707107);
  editor->MarkAllDirty();
  editor->Paint(*editor->DirtyArea());
  // 0.707107 * 42 is 29.7, which rounds to step 30 and so to frame 31.
  EXPECT_EQ(PaintedFrame(editor->Surface(), 301, 31), 31);
  EXPECT_EQ(editor->Surface().At(2, 2), MakeBackground().At(2, 2));
}

class MissingImage : public ::testing::TestWithParam<int>
{
};

TEST_P(MissingImage, LeavesThePlugInWithoutAnEditor)
{
  FakeResources resources;
  if (GetParam() != 101)
  {
    resources.Add(101, "PNG", EncodePng(MakeBackground(), false));
  }
  if (GetParam() != 102)
  {
    resources.Add(102, "PNG", EncodePng(MakeKnobStrip(), true));
  }
  ImageCache cache;
  RecordingEditorHost host;
  EXPECT_EQ(BuildExpanderEditor(host, cache, resources), nullptr);
}

// The parameter is the id left out, so each image is absent once while the other is there.
INSTANTIATE_TEST_SUITE_P(Resources, MissingImage, ::testing::Values(101, 102));
} // namespace
} // namespace Varo::Testing
