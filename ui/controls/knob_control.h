#pragma once

#include "ui/controls/bitmap_control.h"

namespace Varo
{
enum class DragDirection
{
  vertical,
  horizontal,
};

// A film-strip knob turned by dragging, by the wheel, and back to its default
// by a double-click.
class KnobControl final : public BitmapControl
{
public:
  static constexpr double default_gearing = 4.0;

  KnobControl(int left, int top, const FilmStrip& strip, int parameter_index,
              DragDirection direction = DragDirection::vertical, double gearing = default_gearing);

  // A drag along the knob's whole height (or width) times the gearing sweeps
  // the full range; Control or Shift makes it ten times finer.
  void OnMouseDrag(int x, int y, int dx, int dy, const MouseModifiers& modifiers, GestureTracker& gestures) override;
  void OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers, GestureTracker& gestures) override;
  // A notch moves 0.01, or 0.001 with Control or Shift.
  void OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches, GestureTracker& gestures) override;

private:
  DragDirection direction;
  double gearing;
};
} // namespace Varo
