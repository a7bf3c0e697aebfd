/*
 * Turns drags, wheel notches and double-clicks on a knob into a new value, which goes to
 * SetValueFromEditor along with the gesture tracker. The size of a change comes from
 * GestureTracker's shared formulas.
 */
#include "ui/controls/knob_control.h"

namespace Varo
{
KnobControl::KnobControl(int left, int top, const FilmStrip& strip, int parameter_index, DragDirection direction,
                         double gearing)
  : BitmapControl(left, top, strip, parameter_index, {BlendMethod::alpha, 1.0}), direction(direction), gearing(gearing)
{
}

void KnobControl::OnMouseDrag(int, int, int dx, int dy, const MouseModifiers& modifiers, GestureTracker& gestures)
{
  // On a knob 50 pixels high with gearing 4, dy = -10 gives -10 / -50 / 4 = 0.05.
  const Rect& bounds = Bounds();
  // Screen rows grow downwards, so moving up (negative dy) raises the value.
  const double change = direction == DragDirection::vertical
                          ? GestureTracker::DragChange(dy, bounds.top - bounds.bottom, gearing, modifiers)
                          : GestureTracker::DragChange(dx, bounds.right - bounds.left, gearing, modifiers);
  SetValueFromEditor(Value() + change, gestures);
}

void KnobControl::OnMouseDoubleClick(int, int, const MouseModifiers&, GestureTracker& gestures)
{
  const double default_value = DefaultValue();
  // A negative default leaves the value as it is.
  if (default_value >= 0)
  {
    SetValueFromEditor(default_value, gestures);
  }
}

void KnobControl::OnMouseWheel(int, int, const MouseModifiers& modifiers, int notches, GestureTracker& gestures)
{
  // Zero steps selects the continuous wheel increments.
  SetValueFromEditor(Value() + GestureTracker::WheelChange(notches, 0, modifiers), gestures);
}
} // namespace Varo
