/*
 * Turns mouse movement, wheel notches and double-clicks into new knob values, which all go through
 * SetValueFromEditor; the Editor brackets them with the begin and end of an edit.
 */
#include "knob_control.h"

namespace Varo
{
namespace
{
bool IsFine(const MouseModifiers& modifiers) { return modifiers.control || modifiers.shift; }
} // namespace

KnobControl::KnobControl(int left, int top, const FilmStrip& strip, int parameter_index, DragDirection direction,
                         double gearing)
    : BitmapControl(left, top, strip, parameter_index, {BlendMethod::alpha, 1.0}), direction(direction),
      gearing(gearing)
{
}

void KnobControl::OnMouseDrag(int, int, int dx, int dy, const MouseModifiers& modifiers, EditorHost& host)
{
  // The gearing is a divisor, so a larger one is finer. On a knob 50 pixels high with gearing 4,
  // moving up 10 pixels adds 10 / 50 / 4 = 0.05, or 0.005 when fine.
  const double applied_gearing = IsFine(modifiers) ? gearing * 10.0 : gearing;
  const Rect& bounds = Bounds();
  // Screen rows grow downwards, so moving up (negative dy) raises the value.
  const double change = direction == DragDirection::vertical
                            ? static_cast<double>(dy) / static_cast<double>(bounds.top - bounds.bottom) / applied_gearing
                            : static_cast<double>(dx) / static_cast<double>(bounds.right - bounds.left) / applied_gearing;
  // The change is added to the current value, so dx and dy must be the movement since the previous
  // call, not since the press.
  SetValueFromEditor(Value() + change, host);
}

void KnobControl::OnMouseDoubleClick(int, int, const MouseModifiers&, EditorHost& host)
{
  // A negative default means there is none, and the double-click then changes nothing.
  const double default_value = DefaultValue();
  if (default_value >= 0)
  {
    SetValueFromEditor(default_value, host);
  }
}

void KnobControl::OnMouseWheel(int, int, const MouseModifiers& modifiers, int notches, EditorHost& host)
{
  const double step = IsFine(modifiers) ? 0.001 : 0.01;
  SetValueFromEditor(Value() + notches * step, host);
}
} // namespace Varo
