#pragma once

#include "products/gate/editor/gate_dirty_parts.h"
#include "products/gate/editor/gate_history_panel.h"
#include "products/gate/editor/gate_parameter_values.h"
#include "products/gate/editor/gate_preset_menu.h"
#include "products/gate/editor/gate_view_host.h"
#include "products/gate/editor/level_frame.h"

#include "ui/controls/gesture_tracker.h"
#include "ui/core/mouse_modifiers.h"

#include <span>

namespace Varo
{
// How VaroGate's view takes the mouse, by the shared gesture model: knobs
// turn by a drag (over 250 pixels at 100 %, steps snapped) or the wheel and go
// back to their defaults by a double-click; a switch takes the entry clicked
// and a toggle flips; the size menu asks the host for a scale; the history's
// threshold lines drag the threshold and the hysteresis. A right-click on a
// knob, switch or line asks for the host's menu.
class GateGestures
{
public:
  // `layout` is the view's, which changes in place with the scale.
  GateGestures(GateViewHost& host, GateParameterValues& values, GateDirtyParts& dirty, const GateViewLayout& layout);

  // The parameter of the knob a press holds, or -1; the line it holds.
  int HeldKnob() const { return tracker.Held() == knob ? tracker.OpenEdit() : -1; }
  ThresholdLine HeldLine() const;

  void Press(int x, int y, const MouseModifiers& modifiers);
  void Drag(int x, int y, const MouseModifiers& modifiers);
  void DoubleClick(int x, int y, const MouseModifiers& modifiers);
  // A drag holds its parameter's edit open; the wheel waits until it ends.
  void Wheel(int x, int y, const MouseModifiers& modifiers, int notches);
  // A release, a lost capture or a new scale ends what a press holds.
  void End();

  // A preset's edits, each one of its own as a user's click on a control
  // would make it.
  void Apply(std::span<const GatePresetChange> changes);

  // A Learn that finished while the view is open becomes the user's edit,
  // so that the host can undo it: the threshold it set, and Learn back off.
  void LearnFinished(const LevelFrame& frame);

private:
  // What a press holds, by the tracker's number for it.
  enum Hold : int
  {
    knob,
    open_line,
    close_line,
  };

  // Begins an edit, sets the value and ends it at once.
  void EditOnce(int id, double normalized);
  // A value within the held edit, reported only when it changed.
  void Change(int id, double normalized);

  GateViewHost& host;
  GateParameterValues& values;
  GateDirtyParts& dirty;
  const GateViewLayout& layout;
  GestureTracker tracker;
  // The held knob's value before its steps are snapped to.
  double drag_value = 0;
};
} // namespace Varo
