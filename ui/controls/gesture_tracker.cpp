/*
 * Keeps the state of one mouse gesture and reports its values to the host inside matching begin
 * and end calls. Press sets the held control and may open an edit, Move yields the travel since
 * the last position, Perform reports the resulting value, and End clears both. The change
 * functions keep no state.
 */
#include "ui/controls/gesture_tracker.h"

#include "ui/core/rect.h"

#include <utility>

namespace Varo
{
double GestureTracker::DragChange(int distance, double span, double gearing, const MouseModifiers& modifiers)
{
  const double applied_gearing = IsFine(modifiers) ? gearing * fine_factor : gearing;
  // A span of -60 with gearing 4 turns a travel of -24 into +0.1, or +0.01 when fine.
  return static_cast<double>(distance) / span / applied_gearing;
}

double GestureTracker::WheelChange(int notches, int steps, const MouseModifiers& modifiers)
{
  if (steps > 0)
  {
    // With 4 steps, a notch of -1 gives -0.25; the fine modifiers make no difference here.
    return notches * (1.0 / steps);
  }
  return notches * (IsFine(modifiers) ? fine_wheel_step : wheel_step);
}

bool GestureTracker::Press(int control, int parameter, int x, int y, const MouseModifiers& modifiers)
{
  // A press while another is held, such as the right button during a left
  // drag, ends the drag: its control no longer has the mouse.
  End();
  if (control == nothing)
  {
    return false;
  }
  if (OfferMenu(parameter, x, y, modifiers))
  {
    return false;
  }
  // A control without a parameter is held too, but opens no edit.
  held = control;
  last_x = x;
  last_y = y;
  if (parameter != nothing)
  {
    host.BeginEdit(parameter);
    open_edit = parameter;
  }
  return true;
}

bool GestureTracker::OfferMenu(int parameter, int x, int y, const MouseModifiers& modifiers)
{
  if (parameter == nothing || !modifiers.right)
  {
    return false;
  }
  host.PopupContextMenu(parameter, x, y);
  return true;
}

std::optional<GestureTracker::Movement> GestureTracker::Move(int x, int y)
{
  if (held == nothing || (x == last_x && y == last_y))
  {
    return std::nullopt;
  }
  const Movement movement{ClampedDistance(last_x, x), ClampedDistance(last_y, y)};
  last_x = x;
  last_y = y;
  return movement;
}

void GestureTracker::Perform(int parameter, double normalized)
{
  if (parameter == nothing)
  {
    return;
  }
  if (parameter == open_edit)
  {
    host.PerformEdit(parameter, normalized);
    return;
  }
  if (open_edit != nothing)
  {
    // The exchange clears open_edit before the host is called, so a call back into the tracker
    // cannot end the same edit twice.
    host.EndEdit(std::exchange(open_edit, nothing));
  }
  host.BeginEdit(parameter);
  host.PerformEdit(parameter, normalized);
  host.EndEdit(parameter);
}

void GestureTracker::End()
{
  held = nothing;
  if (open_edit != nothing)
  {
    host.EndEdit(std::exchange(open_edit, nothing));
  }
}
} // namespace Varo
