#pragma once

#include "ui/core/bitmap.h"
#include "ui/core/mouse_modifiers.h"
#include "ui/core/rect.h"

#include <optional>

namespace Varo
{
// What a platform window shows and sends its gestures to: a drawing surface
// painted on demand, and the mouse. Every call comes on the window's thread,
// in window coordinates.
//
// On every refresh tick the window calls Tick, asks for DirtyArea, calls
// Paint for the area it has to update and copies that area from Surface().
// A content whose size changes tells its window (EditorWindow::FitContent).
class WindowContent
{
public:
  virtual const Bitmap& Surface() const = 0;
  virtual int FramesPerSecond() const = 0;
  // Before each DirtyArea: a content may take in what arrived since the last tick.
  virtual void Tick() {}
  virtual std::optional<Rect> DirtyArea() const = 0;
  // Afterwards Surface() shows the current picture at least inside `area`.
  virtual void Paint(const Rect& area) = 0;

  virtual void OnMouseDown(int x, int y, const MouseModifiers& modifiers) = 0;
  virtual void OnMouseUp(int x, int y, const MouseModifiers& modifiers) = 0;
  virtual void OnMouseDrag(int x, int y, const MouseModifiers& modifiers) = 0;
  // Answers whether the window should capture the mouse.
  virtual bool OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers) = 0;
  virtual void OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches) = 0;
  virtual void OnMouseOver(int x, int y, const MouseModifiers& modifiers) = 0;
  // Answers whether the key was taken.
  virtual bool OnKeyDown(int x, int y, int key) = 0;
  // The gesture in progress ends without its release: the capture went
  // elsewhere, or the window is going away.
  virtual void OnCaptureLost() {}

protected:
  // Virtual: a content type that others derive from is deleted whole.
  virtual ~WindowContent() = default;
};
} // namespace Varo
