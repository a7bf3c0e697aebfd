#pragma once

#include "ui/controls/gesture_host.h"
#include "ui/core/mouse_modifiers.h"

#include <optional>

namespace Varo
{
// How the mouse edits parameters, the same in every editor:
// - a press holds the control under it until its release, the next press, a
//   double-click or a lost capture, and keeps its parameter's edit open for
//   as long; with the right button it asks for the host's menu of the
//   parameter instead and holds nothing;
// - a drag moves a value by the pointer's travel along one axis since the
//   last position, and only when the pointer moved; Shift or Control make it
//   ten times finer;
// - a wheel notch moves a value a hundredth, a thousandth with Shift or
//   Control, or one step of a parameter with steps;
// - a double-click ends what the press held and puts a value back to its
//   default;
// - every value reported lies inside a begin and an end of its parameter, one
//   edit at a time, so that a host can pair them for automation and undo.
// The editor says what lies under the mouse and what a gesture's new value is.
class GestureTracker
{
public:
  // No control, or a control without a parameter.
  static constexpr int nothing = -1;
  static constexpr double fine_factor = 10.0;
  static constexpr double wheel_step = 0.01;
  static constexpr double fine_wheel_step = 0.001;

  struct Movement
  {
    int dx;
    int dy;
  };

  explicit GestureTracker(GestureHost& host) : host(host) {}
  GestureTracker(const GestureTracker&) = delete;
  GestureTracker& operator=(const GestureTracker&) = delete;

  static bool IsFine(const MouseModifiers& modifiers) { return modifiers.shift || modifiers.control; }
  // The change a drag of `distance` pixels makes to a value, where `span`
  // pixels times `gearing` sweep its whole range. The span is negative along
  // an axis that runs against the value, as screen rows do.
  static double DragChange(int distance, double span, double gearing, const MouseModifiers& modifiers);
  // The change `notches` wheel notches make to a parameter with `steps`
  // steps between its ends, or to a continuous one when `steps` is 0.
  static double WheelChange(int notches, int steps, const MouseModifiers& modifiers);

  // The editor's number for the control a press holds, or `nothing`.
  int Held() const { return held; }
  // The parameter whose edit is open, or `nothing`.
  int OpenEdit() const { return open_edit; }

  // A press at (x, y) on `control` (`nothing` for none), which edits
  // `parameter` (`nothing` for none). Ends the gesture before it; answers
  // whether the press now holds the control.
  bool Press(int control, int parameter, int x, int y, const MouseModifiers& modifiers);
  // A press that holds nothing, as on a switch: with the right button on a
  // parameter it asks for the host's menu. Answers whether it did.
  bool OfferMenu(int parameter, int x, int y, const MouseModifiers& modifiers);
  // The pointer's movement since the last position while a press holds a
  // control, which then remembers (x, y); nothing when it has not moved.
  std::optional<Movement> Move(int x, int y);
  // Reports a value: inside the open edit of its parameter it joins it;
  // otherwise the open edit ends and the value comes as an edit of its own.
  void Perform(int parameter, double normalized);
  // The gesture ends: the press lets go and its edit, if open, ends.
  void End();

private:
  GestureHost& host;
  int held = nothing;
  int open_edit = nothing;
  int last_x = 0;
  int last_y = 0;
};
} // namespace Varo
