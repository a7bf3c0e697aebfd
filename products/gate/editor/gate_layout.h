#pragma once

#include "products/gate/parameters/gate_editor_state.h"
#include "products/gate/parameters/gate_parameters.h"
#include "ui/core/rect.h"

#include <array>

namespace Varo
{
// Where everything of VaroGate's editor sits at 100 %; every other scale
// multiplies these.
namespace GateLayout
{
inline constexpr int width = 640;
inline constexpr int height = 360;
inline constexpr std::array<int, 5> scales = GateEditorState::scales;
inline constexpr int frames_per_second = 30;

// The parameters the editor shows, by the table's IDs.
enum Control : int
{
  threshold = gate_threshold,
  hysteresis = gate_hysteresis,
  ratio = gate_ratio,
  knee = gate_knee,
  range = gate_range,
  attack = gate_attack,
  hold = gate_hold,
  release = gate_release,
  lookahead = gate_lookahead,
  detector = gate_detector,
  reactivity = gate_reactivity,
  sidechain = gate_sidechain,
  sidechain_highpass = gate_sidechain_highpass,
  sidechain_lowpass = gate_sidechain_lowpass,
  sidechain_listen = gate_sidechain_listen,
  stereo_link = gate_stereo_link,
  mix = gate_mix,
  output = gate_output,
  learn = gate_learn,
  bypass = gate_bypass,
  mode = gate_mode,
  sidechain_slope = gate_sidechain_slope,
};

// The header: the name, the preset menu's button, the gate's state, the
// sidechain, Learn's floor and the size menu.
inline constexpr Rect title{0, 0, 84, 36};
inline constexpr Rect preset{84, 0, 244, 36};
inline constexpr Rect preset_button{86, 7, 242, 29};
inline constexpr Rect state{244, 0, 308, 36};
inline constexpr Rect sidechain_status{308, 0, 382, 36};
inline constexpr Rect learn_status{382, 0, 480, 36};
inline constexpr Rect size_menu{480, 0, 640, 36};
inline constexpr Rect size_choices{484, 8, 634, 28};

// The preset menu, open over the panels below the header: a list of rows
// (name, then the description beside it), those past the menu's room
// scrolled by the wheel, then the row that saves the values as a preset.
inline constexpr int preset_menu_left = 8;
inline constexpr int preset_menu_right = 632;
inline constexpr int preset_menu_top = 31;
inline constexpr int preset_menu_padding = 4;
inline constexpr int preset_row_height = 16;
inline constexpr int preset_row_baseline = 12;
inline constexpr int preset_description_left = 130;
// The rows that fit between the menu's top and the view's bottom.
inline constexpr int preset_menu_rows = (height - preset_menu_top - 2 * preset_menu_padding - 4) / preset_row_height;

// The three panels, side by side under the header.
inline constexpr Rect curve{10, 42, 160, 186};
inline constexpr Rect history{168, 42, 520, 186};
inline constexpr Rect meters{528, 42, 630, 186};
// The plots inside the curve and history panels.
inline constexpr int plot_inset = 8;
inline constexpr int caption_height = 14;
// Room left of the history's plot for its scale.
inline constexpr int history_scale_margin = 18;
// Both plots span the threshold's range, so its lines can go anywhere on it.
inline constexpr double plot_top_db = 0;
inline constexpr double plot_bottom_db = -100;
inline constexpr double history_seconds = 4;
// The meters' scales: levels from -60 to +6 dB, reduction from 0 to -40 dB.
inline constexpr double meter_top_db = 6;
inline constexpr double meter_bottom_db = -60;
inline constexpr double reduction_bottom_db = -40;

// Switches that are a single lit button rather than a choice of entries.
constexpr bool IsToggle(int id)
{
  return id == sidechain_listen || id == learn || id == bypass;
}

// A control's parameter and the rectangle it takes.
struct ControlPlace
{
  int id;
  Rect area;
};

// Each switch's place takes its caption above and its buttons below.
inline constexpr int switch_top = 192;
inline constexpr int switch_bottom = 226;
inline constexpr int switch_caption = 12;
inline constexpr std::array<ControlPlace, 7> switches{{
  {mode, {10, switch_top, 98, switch_bottom}},
  {detector, {106, switch_top, 194, switch_bottom}},
  {sidechain, {202, switch_top, 312, switch_bottom}},
  {sidechain_slope, {320, switch_top, 438, switch_bottom}},
  {sidechain_listen, {446, switch_top, 502, switch_bottom}},
  {learn, {510, switch_top, 566, switch_bottom}},
  {bypass, {574, switch_top, 630, switch_bottom}},
}};

// Knobs in two rows of eight cells: name, knob, value.
inline constexpr int knob_width = 80;
inline constexpr int first_row = 232;
inline constexpr int second_row = 296;
inline constexpr int knob_height = 64;
constexpr Rect KnobCell(int column, int top)
{
  return {column * knob_width, top, (column + 1) * knob_width, top + knob_height};
}
inline constexpr std::array<ControlPlace, 15> knobs{{
  {threshold, KnobCell(0, first_row)},
  {hysteresis, KnobCell(1, first_row)},
  {ratio, KnobCell(2, first_row)},
  {knee, KnobCell(3, first_row)},
  {range, KnobCell(4, first_row)},
  {attack, KnobCell(5, first_row)},
  {hold, KnobCell(6, first_row)},
  {release, KnobCell(7, first_row)},
  {lookahead, KnobCell(0, second_row)},
  {reactivity, KnobCell(1, second_row)},
  {sidechain_highpass, KnobCell(2, second_row)},
  {sidechain_lowpass, KnobCell(3, second_row)},
  {stereo_link, KnobCell(5, second_row)},
  {mix, KnobCell(6, second_row)},
  {output, KnobCell(7, second_row)},
}};
// Inside a cell, from its top: the name's baseline, the knob's centre and
// radius, the value's baseline.
inline constexpr int knob_name_baseline = 13;
inline constexpr int knob_centre = 33;
inline constexpr int knob_radius = 13;
inline constexpr int knob_value_baseline = 59;

// Knob travel: a drag this many pixels (at 100 %) sweeps the whole range;
// Shift or Ctrl and the wheel work as in every editor (GestureTracker).
inline constexpr int drag_range = 250;
// How far from a threshold line a press still takes it.
inline constexpr int line_grab_distance = 4;
} // namespace GateLayout
} // namespace Varo
