#pragma once

#include "plugin/view/recording_component_handler.h"

#include <ostream>
#include <vector>

namespace Varo::Testing
{
// One step of what a user or a host does to the editor's window. Buttons act
// where the pointer is; a move goes to a position in the window's
// coordinates, with the buttons held that are held.
struct GestureStep
{
  enum Action
  {
    move,
    press_left,
    release_left,
    press_right,
    release_right,
    // The left press that follows a click at once and in place: a double-click.
    second_press_left,
    wheel_up,
    wheel_down,
    // The window loses the mouse without a release, each platform in its own
    // way: another window takes the capture on Windows, the host hides its
    // window on X11.
    lose_capture,
    remove_view,
    destroy_host_window,
  };
  Action action;
  int x = 0;
  int y = 0;
};

struct GestureSequence
{
  const char* name;
  std::vector<GestureStep> steps;
  // What reaches the host's component handler, in order.
  std::vector<RecordingComponentHandler::Edit> expected;
};

inline void PrintTo(const GestureSequence& sequence, std::ostream* out)
{
  *out << sequence.name;
}

// The expander's editor fresh from initialisation, where Threshold shows 1.0
// (0 dB) and moves by 1/172 per pixel.
inline std::vector<GestureSequence> GestureSequences()
{
  using Step = GestureStep;
  using Kind = RecordingComponentHandler::Kind;
  constexpr int attack_x = 25 + 21;
  constexpr int threshold_x = 163 + 21;
  constexpr int centre_y = 31 + 21;
  // The background, under the Threshold knob.
  constexpr int below_knobs_y = 90;
  constexpr int threshold = 2;

  return {
    {"Click",
     {{Step::move, threshold_x, centre_y}, {Step::press_left}, {Step::release_left}},
     {{Kind::begin_edit, threshold}, {Kind::end_edit, threshold}}},
    {"Drag",
     {{Step::move, threshold_x, centre_y},
      {Step::press_left},
      {Step::move, threshold_x, centre_y + 43},
      {Step::release_left}},
     {{Kind::begin_edit, threshold}, {Kind::perform_edit, threshold, 0.75}, {Kind::end_edit, threshold}}},
    {"RightPressOnAnotherKnobDuringADrag",
     {{Step::move, threshold_x, centre_y},
      {Step::press_left},
      {Step::move, attack_x, centre_y + 8},
      {Step::press_right},
      {Step::move, attack_x, below_knobs_y},
      {Step::release_right},
      {Step::release_left}},
     {{Kind::begin_edit, threshold},
      {Kind::perform_edit, threshold, 1.0 - 8 / 172.0},
      {Kind::end_edit, threshold},
      {Kind::context_menu, 0}}},
    {"RightPressOnTheBackgroundDuringADrag",
     {{Step::move, threshold_x, centre_y},
      {Step::press_left},
      {Step::move, threshold_x, below_knobs_y},
      {Step::press_right},
      {Step::move, threshold_x, below_knobs_y + 5},
      {Step::release_right},
      {Step::release_left}},
     {{Kind::begin_edit, threshold}, {Kind::perform_edit, threshold, 1.0 - 38 / 172.0}, {Kind::end_edit, threshold}}},
    {"RightClickOnAKnob",
     {{Step::move, threshold_x, centre_y}, {Step::press_right}, {Step::release_right}},
     {{Kind::context_menu, threshold}}},
    {"WheelOverAKnob",
     {{Step::move, threshold_x, centre_y}, {Step::wheel_down}},
     {{Kind::begin_edit, threshold}, {Kind::perform_edit, threshold, 0.99}, {Kind::end_edit, threshold}}},
    {"WheelDuringADrag",
     {{Step::move, threshold_x, centre_y},
      {Step::press_left},
      {Step::move, threshold_x, centre_y + 43},
      {Step::wheel_up},
      {Step::release_left}},
     {{Kind::begin_edit, threshold},
      {Kind::perform_edit, threshold, 0.75},
      {Kind::perform_edit, threshold, 0.76},
      {Kind::end_edit, threshold}}},
    {"DoubleClick",
     {{Step::move, threshold_x, centre_y},
      {Step::press_left},
      {Step::release_left},
      {Step::second_press_left},
      {Step::release_left}},
     {{Kind::begin_edit, threshold},
      {Kind::end_edit, threshold},
      {Kind::begin_edit, threshold},
      {Kind::perform_edit, threshold, 1.0},
      {Kind::end_edit, threshold}}},
    {"CaptureLostDuringADragInTheWindow",
     {{Step::move, threshold_x, centre_y},
      {Step::press_left},
      {Step::move, threshold_x, centre_y + 43},
      {Step::lose_capture},
      {Step::move, threshold_x, centre_y + 45},
      {Step::release_left}},
     {{Kind::begin_edit, threshold}, {Kind::perform_edit, threshold, 0.75}, {Kind::end_edit, threshold}}},
    {"CaptureLostDuringADragAboveTheWindow",
     {{Step::move, threshold_x, centre_y},
      {Step::press_left},
      {Step::move, threshold_x, -60},
      {Step::lose_capture},
      {Step::move, threshold_x, centre_y},
      {Step::release_left}},
     {{Kind::begin_edit, threshold}, {Kind::perform_edit, threshold, 1.0}, {Kind::end_edit, threshold}}},
    {"ViewRemovedDuringADrag",
     {{Step::move, threshold_x, centre_y},
      {Step::press_left},
      {Step::move, threshold_x, centre_y + 43},
      {Step::remove_view},
      {Step::release_left}},
     {{Kind::begin_edit, threshold}, {Kind::perform_edit, threshold, 0.75}, {Kind::end_edit, threshold}}},
    {"HostWindowDestroyedDuringADrag",
     {{Step::move, threshold_x, centre_y},
      {Step::press_left},
      {Step::move, threshold_x, centre_y + 43},
      {Step::destroy_host_window},
      {Step::release_left}},
     {{Kind::begin_edit, threshold}, {Kind::perform_edit, threshold, 0.75}, {Kind::end_edit, threshold}}},
  };
}
} // namespace Varo::Testing
