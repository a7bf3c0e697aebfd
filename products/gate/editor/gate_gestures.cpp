/*
 * Turns mouse events, presets and a finished Learn into parameter edits. Press tries knobs,
 * switches, the size menu and the threshold lines in that order, and either completes an edit at
 * once or has the tracker hold one open, which Drag then feeds and End closes. Every new value
 * takes the same path: stored in `values`, passed to the tracker, and the parts showing it marked
 * for painting. One gesture is held at a time, so the entry points end an open one or stand back
 * from it.
 */
#include "products/gate/editor/gate_gestures.h"

#include <algorithm>
#include <cmath>

namespace Varo
{
GateGestures::GateGestures(GateViewHost& host, GateParameterValues& values, GateDirtyParts& dirty,
                           const GateViewLayout& layout)
  : host(host), values(values), dirty(dirty), layout(layout), tracker(host)
{
}

ThresholdLine GateGestures::HeldLine() const
{
  switch (tracker.Held())
  {
  case open_line: return ThresholdLine::open;
  case close_line: return ThresholdLine::close;
  default: return ThresholdLine::none;
  }
}

void GateGestures::End()
{
  if (tracker.Held() == GestureTracker::nothing)
  {
    return;
  }
  // The id has to be read while the edit is still open.
  const int id = tracker.OpenEdit();
  tracker.End();
  // The held control is no longer drawn lit.
  dirty.MarkShowing(id);
}

void GateGestures::Press(int x, int y, const MouseModifiers& modifiers)
{
  // A press while a gesture is open (its release was lost) ends it first.
  End();
  if (const int id = layout.KnobAt(x, y); id >= 0)
  {
    if (tracker.Press(knob, id, x, y, modifiers))
    {
      // The drag counts on from the stored value; Drag then keeps its own unsnapped sum.
      drag_value = values.Normalized(id);
      dirty.MarkShowing(id);
    }
    return;
  }
  if (const int id = layout.SwitchAt(x, y); id >= 0)
  {
    if (tracker.OfferMenu(id, x, y, modifiers))
    {
      return;
    }
    if (GateLayout::IsToggle(id))
    {
      EditOnce(id, values.Normalized(id) > 0.5 ? 0.0 : 1.0);
      return;
    }
    // The entry under the pointer is chosen.
    const Rect area = layout.SwitchArea(id);
    const int steps = std::max(values.Display().StepCount(id), 1);
    // Integer division finds the entry: 65 pixels into a switch 90 wide with 3 entries gives 65 *
    // 3 / 90 = 2. The clamp covers the edges, and the width is at least 1 to divide by.
    const int entry = std::clamp((x - area.left) * (steps + 1) / std::max(area.Width(), 1), 0, steps);
    EditOnce(id, static_cast<double>(entry) / steps);
    return;
  }
  if (const int scale = layout.SizeChoiceAt(x, y); scale > 0)
  {
    if (!modifiers.right && scale != layout.ScalePercent())
    {
      host.RequestScale(scale);
    }
    return;
  }
  const ThresholdLine line = GateHistoryPanel(layout, values).LineAt(x, y);
  if (line == ThresholdLine::none)
  {
    return;
  }
  const int id = GateHistoryPanel::LineParameter(line);
  if (tracker.Press(line == ThresholdLine::open ? open_line : close_line, id, x, y, modifiers))
  {
    dirty.MarkShowing(id);
  }
}

void GateGestures::Drag(int x, int y, const MouseModifiers& modifiers)
{
  const std::optional<GestureTracker::Movement> movement = tracker.Move(x, y);
  if (!movement)
  {
    return;
  }
  const int id = tracker.OpenEdit();
  if (tracker.Held() != knob)
  {
    // A line takes its value from the pointer's row itself, not from the movement, so `drag_value`
    // plays no part.
    Change(id, GateHistoryPanel(layout, values).LineValue(HeldLine(), y));
    return;
  }
  // Screen rows grow downwards: moving up raises the value.
  const double span = -static_cast<double>(layout.Scaled(GateLayout::drag_range));
  drag_value = std::clamp(drag_value + GestureTracker::DragChange(movement->dy, span, 1.0, modifiers), 0.0, 1.0);
  const int steps = values.Display().StepCount(id);
  // Snapping is applied to a copy. With 4 steps, 0.25 + 0.05 snaps back to 0.25, so small moves
  // added to the snapped value would never reach the next step.
  Change(id, steps > 0 ? std::round(drag_value * steps) / steps : drag_value);
}

void GateGestures::DoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  End();
  if (const int id = layout.KnobAt(x, y); id >= 0 && !modifiers.right)
  {
    EditOnce(id, values.Display().DefaultNormalized(id));
  }
}

void GateGestures::Wheel(int x, int y, const MouseModifiers& modifiers, int notches)
{
  const int id = layout.KnobAt(x, y);
  // During a held gesture a wheel edit would cut into the open edit and leave `drag_value` out of
  // date.
  if (id < 0 || notches == 0 || tracker.Held() != GestureTracker::nothing)
  {
    return;
  }
  const double change = GestureTracker::WheelChange(notches, values.Display().StepCount(id), modifiers);
  EditOnce(id, values.Normalized(id) + change);
}

void GateGestures::Apply(std::span<const GatePresetChange> changes)
{
  End();
  for (const GatePresetChange& change : changes)
  {
    EditOnce(change.id, change.normalized);
  }
}

// While a gesture is held, neither the threshold nor Learn is touched. Otherwise Learn is switched
// off whether or not a threshold was found, and the threshold goes first. Only a finite one is
// taken, since NaN would slip through the clamp in EditOnce.
void GateGestures::LearnFinished(const LevelFrame& frame)
{
  if (tracker.Held() != GestureTracker::nothing)
  {
    return;
  }
  if (frame.learn_set && std::isfinite(frame.learn_threshold_db))
  {
    EditOnce(GateLayout::threshold, values.Display().ToNormalized(GateLayout::threshold, frame.learn_threshold_db));
  }
  EditOnce(GateLayout::learn, 0);
}

void GateGestures::EditOnce(int id, double normalized)
{
  // Callers may pass sums that overshoot: a wheel step from 0.98 by 0.05 ends at 1.
  const double value = std::clamp(normalized, 0.0, 1.0);
  values.Store(id, value);
  tracker.Perform(id, value);
  dirty.MarkShowing(id);
}

void GateGestures::Change(int id, double normalized)
{
  // Moves within one step give the same value again and are not sent on.
  if (normalized != values.Normalized(id))
  {
    values.Store(id, normalized);
    tracker.Perform(id, normalized);
    dirty.MarkShowing(id);
  }
}
} // namespace Varo
