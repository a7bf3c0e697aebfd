/*
 * Keeps a control's value and its paint state, which counts the paints still owed: 0, 1 or 2. A
 * changed value from the plug-in asks for two paints; one from the editor asks for one and is
 * passed on if the control has a parameter.
 */
#include "ui/controls/control.h"

#include <algorithm>

namespace Varo
{
Control::Control(const Rect& bounds, int parameter_index, const Blend& blend)
  : bounds(bounds), parameter_index(parameter_index), blend(blend)
{
}

void Control::SetDirty()
{
  std::uint8_t state = paint_state.load(std::memory_order_relaxed);
  // Raises only clean to dirty, so a pending 2 is not lowered to 1.
  while (state == clean && !paint_state.compare_exchange_weak(state, dirty, std::memory_order_acq_rel))
  {
  }
}

void Control::MarkClean()
{
  std::uint8_t state = paint_state.load(std::memory_order_relaxed);
  // When a new value sets 2 in the meantime, the exchange fails and reloads the state, so 2
  // becomes 1 and a paint stays owed.
  while (state != clean &&
         !paint_state.compare_exchange_weak(state, static_cast<std::uint8_t>(state - 1), std::memory_order_acq_rel))
  {
  }
}

void Control::SetValueFromPlug(double normalized)
{
  // The first value also goes into `value`, so the comparison below finds no change and the paint
  // state is left alone.
  if (default_value.load(std::memory_order_relaxed) < 0)
  {
    default_value.store(normalized, std::memory_order_relaxed);
    value.store(normalized, std::memory_order_relaxed);
  }
  if (normalized != value.load(std::memory_order_relaxed))
  {
    value.store(normalized, std::memory_order_relaxed);
    // Release: a paint that sees the flags also sees the value.
    paint_state.store(dirty_and_redraw, std::memory_order_release);
  }
}

void Control::SetValueFromEditor(double normalized, GestureTracker& gestures)
{
  const double clamped = std::clamp(normalized, lowest_value, highest_value);
  value.store(clamped, std::memory_order_relaxed);
  SetDirty();
  if (HasParameter())
  {
    gestures.Perform(parameter_index, clamped);
  }
}

void Control::OnMouseDown(int, int, const MouseModifiers&) {}
void Control::OnMouseUp(int, int, const MouseModifiers&) {}
void Control::OnMouseDrag(int, int, int, int, const MouseModifiers&, GestureTracker&) {}
void Control::OnMouseDoubleClick(int, int, const MouseModifiers&, GestureTracker&) {}
void Control::OnMouseWheel(int, int, const MouseModifiers&, int, GestureTracker&) {}
} // namespace Varo
