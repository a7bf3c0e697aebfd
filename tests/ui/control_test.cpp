/*
 * Follows a control's value outside any editor: how values arrive from the plug-in, which dirty
 * state they leave, and which frame is drawn in the end. Dirty and needing a redraw are told apart
 * throughout, because a control can still be dirty when it no longer asks for another redraw. The
 * fixture's control shows a one-frame image and is tied to parameter 2.
 */
#include "ui/recording_editor_host.h"
#include "ui/test_images.h"

#include "ui/controls/bitmap_control.h"

#include <gtest/gtest.h>

namespace Varo::Testing
{
namespace
{
class ControlFromPlug : public ::testing::Test
{
protected:
  Bitmap image{43, 43};
  BitmapControl control{0, 0, FilmStrip(image, 1), 2};
};

TEST_F(ControlFromPlug, TheFirstValueBecomesTheDefault)
{
  EXPECT_LT(control.DefaultValue(), 0);
  EXPECT_EQ(control.Value(), 0.0);
  control.SetValueFromPlug(0.3);
  EXPECT_EQ(control.DefaultValue(), 0.3);
  EXPECT_EQ(control.Value(), 0.3);
  control.SetValueFromPlug(0.6);
  EXPECT_EQ(control.DefaultValue(), 0.3);
  EXPECT_EQ(control.Value(), 0.6);
}

TEST_F(ControlFromPlug, AChangedValueNeedsTwoPaints)
{
  control.SetValueFromPlug(0.3);
  // The first value sets the default and leaves the control clean, although 0.3 differs from the
  // initial 0.0.
  EXPECT_FALSE(control.IsDirty());
  control.SetValueFromPlug(0.4);
  EXPECT_TRUE(control.IsDirty());
  EXPECT_TRUE(control.NeedsRedraw());
  control.MarkClean();
  EXPECT_TRUE(control.IsDirty());
  EXPECT_FALSE(control.NeedsRedraw());
  control.MarkClean();
  EXPECT_FALSE(control.IsDirty());
  control.SetValueFromPlug(0.4);
  EXPECT_FALSE(control.IsDirty());
}

TEST_F(ControlFromPlug, MarkingDirtyInTheEditorKeepsAPendingRedraw)
{
  control.SetValueFromPlug(0.3);
  control.SetDirty();
  EXPECT_TRUE(control.IsDirty());
  EXPECT_FALSE(control.NeedsRedraw());
  control.SetValueFromPlug(0.5);
  control.SetDirty();
  EXPECT_TRUE(control.NeedsRedraw());
}

TEST(Control, StartsVisibleAndActive)
{
  const Bitmap image(4, 4);
  const BitmapControl control(5, 6, FilmStrip(image, 2));
  EXPECT_FALSE(control.IsHidden());
  EXPECT_FALSE(control.IsGreyed());
  EXPECT_FALSE(control.HasParameter());
  // Two stacked frames in a 4 by 4 image are 4 by 2 each, so the bounds end at 5 + 4 and 6 + 2.
  EXPECT_EQ(control.Bounds(), (Rect{5, 6, 9, 8}));
  EXPECT_EQ(control.BlendMode().method, BlendMethod::copy);
}

TEST(BitmapControl, DrawsTheFrameForItsValue)
{
  const Bitmap image = MakeKnobStrip(8, 5);
  BitmapControl control(2, 3, FilmStrip(image, 5), 0);
  control.SetValueFromPlug(0.75);
  Bitmap surface(16, 16, 0xFF000000);
  control.Draw(surface, surface.Bounds());
  EXPECT_EQ(PaintedFrame(surface, 2, 3, 8), 4);
  // Frame 4 starts at image row 3 * 8, and surface pixel (3, 4) lies one right of and one below
  // the control's corner (2, 3).
  EXPECT_EQ(surface.At(3, 4), image.At(1, 3 * 8 + 1));
  EXPECT_EQ(surface.At(1, 3), 0xFF000000u);
}
} // namespace
} // namespace Varo::Testing
