#pragma once

#include "ui/controls/control.h"
#include "ui/controls/editor_host.h"
#include "ui/controls/gesture_tracker.h"
#include "ui/core/bitmap.h"
#include "ui/core/mouse_modifiers.h"
#include "ui/core/rect.h"
#include "ui/core/window_content.h"

#include <memory>
#include <optional>
#include <vector>

namespace Varo
{
// The plug-in's editor, independent of any window: its controls in drawing
// order, the off-screen drawing surface, and the mouse gestures.
//
// A window shows it by asking for DirtyArea on every refresh tick, calling
// Paint for the area it has to update and copying that area from Surface(),
// and by delivering gestures in window coordinates. Everything except
// SetParameterFromPlug runs on the editor (window) thread.
//
// The gestures follow GestureTracker: a press on a knob begins an edit that
// its release, the next press or double-click, or a lost capture ends; a wheel
// turn or double-click outside such an edit brings its own begin and end.
class Editor : public WindowContent
{
public:
  Editor(EditorHost& host, int width, int height, int frames_per_second);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  int Width() const { return surface.Width(); }
  int Height() const { return surface.Height(); }
  int FramesPerSecond() const { return frames_per_second; }

  // The control list is built before the editor is shared with other threads.
  Control& AttachBackground(std::unique_ptr<Control> control);
  Control& AttachControl(std::unique_ptr<Control> control);
  int ControlCount() const { return static_cast<int>(controls.size()); }
  Control& ControlAt(int position) { return *controls[static_cast<std::size_t>(position)]; }
  const Control& ControlAt(int position) const { return *controls[static_cast<std::size_t>(position)]; }

  // Shows a normalised parameter value on every control bound to `index`.
  // Called from the plug-in side, on any thread, under the plug-in mutex;
  // neither allocates nor waits.
  void SetParameterFromPlug(int index, double normalized);

  // For a window that has just opened: every control is painted on the next refresh.
  void MarkAllDirty();

  // The union of the rectangles of all dirty controls, or nothing when none is dirty.
  std::optional<Rect> DirtyArea() const;

  // Draws every visible control that meets `area` onto the surface, clipped to
  // `area`, then marks every control clean.
  void Paint(const Rect& area);
  const Bitmap& Surface() const { return surface; }

  // The position in the control list of the control under (x, y) that takes
  // the mouse, searching from the top of the drawing order, or -1.
  int ControlUnder(int x, int y) const;

  // The list position of the control that holds the mouse capture, or -1.
  int CapturedControl() const { return gestures.Held(); }

  void OnMouseDown(int x, int y, const MouseModifiers& modifiers);
  void OnMouseUp(int x, int y, const MouseModifiers& modifiers);
  void OnMouseDrag(int x, int y, const MouseModifiers& modifiers);
  // Answers whether the window should capture the mouse; it never should here.
  bool OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers);
  void OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches);
  // The window lost the mouse capture, or is going away, in the middle of a
  // gesture: the gesture ends here, as a release would end it.
  void OnCaptureLost();
  // Hovering shows nothing: there are no tooltips and no hover states.
  void OnMouseOver(int x, int y, const MouseModifiers& modifiers);
  // Answers whether the key was taken; no control takes keys, so the window
  // passes every key on to the host.
  bool OnKeyDown(int x, int y, int key);

private:
  // The control under the mouse or, while a press holds one, that one.
  int Target(int x, int y) const;

  int frames_per_second;
  std::vector<std::unique_ptr<Control>> controls;
  Bitmap surface;
  // Holds the captured control by its list position.
  GestureTracker gestures;
};
} // namespace Varo
