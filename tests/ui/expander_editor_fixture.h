#pragma once

#include "ui/recording_editor_host.h"
#include "ui/test_images.h"

#include "products/expander/editor/editor_layout.h"
#include "ui/controls/editor.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace Varo::Testing
{
// The expander's editor on synthetic artwork, as built, with a host that
// records the editor's calls.
class FreshExpanderEditorTest : public ::testing::Test
{
protected:
  static constexpr int knob_size = 43;
  static constexpr int knob_centre_y = EditorLayout::knob_top + knob_size / 2;

  FreshExpanderEditorTest() { AttachExpanderControls(editor, background, knob_strip); }

  static int KnobLeft(int index) { return EditorLayout::knob_lefts[static_cast<std::size_t>(index)]; }
  static int KnobCentreX(int index) { return KnobLeft(index) + knob_size / 2; }
  Control& Knob(int index) { return editor.ControlAt(index + 1); }

  // One tick of a window's refresh timer: paints the dirty area, if any, and
  // answers it.
  std::optional<Rect> Refresh()
  {
    const std::optional<Rect> area = editor.DirtyArea();
    if (area)
    {
      editor.Paint(*area);
    }
    return area;
  }

  // What a window shows right after it opens.
  void OpenWindow()
  {
    editor.MarkAllDirty();
    Refresh();
  }

  int ShownFrame(int index) const
  {
    return PaintedFrame(editor.Surface(), KnobLeft(index), EditorLayout::knob_top, knob_size);
  }

  Bitmap background = MakeBackground();
  Bitmap knob_strip = MakeKnobStrip();
  RecordingEditorHost host;
  Editor editor{host, EditorLayout::width, EditorLayout::height, EditorLayout::frames_per_second};
};

// The same after the plug-in has handed over its default values.
class ExpanderEditorTest : public FreshExpanderEditorTest
{
protected:
  static constexpr std::array<double, 5> normalized_defaults{0.301511, 0.301511, 1.0, 0.100504, 0.707107};

  ExpanderEditorTest()
  {
    for (int index = 0; index < 5; ++index)
    {
      editor.SetParameterFromPlug(index, normalized_defaults[static_cast<std::size_t>(index)]);
    }
  }
};
} // namespace Varo::Testing
