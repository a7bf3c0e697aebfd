#pragma once

#include "products/gate/editor/gate_layout.h"

#include "ui/core/rect.h"

#include <bitset>
#include <cstddef>
#include <span>

namespace Varo
{
// How far down a scale from `top_db` to `bottom_db` a level lies, from 0 to 1.
double ShareDown(double level_db, double top_db, double bottom_db);

// Where each part of VaroGate's view lies at one of the offered scales, and
// which control a point of the view falls on.
class GateViewLayout
{
public:
  static constexpr int knob_count = static_cast<int>(GateLayout::knobs.size());
  static constexpr int switch_count = static_cast<int>(GateLayout::switches.size());
  // The parts repainted on their own, each a rectangle no other part paints.
  enum Part : int
  {
    first_knob = 0,
    first_switch = first_knob + knob_count,
    title_part = first_switch + switch_count,
    state_part,
    sidechain_part,
    learn_part,
    size_part,
    preset_part,
    curve_part,
    history_part,
    meters_part,
    // Last, so that it is painted over the parts it covers.
    preset_menu_part,
    part_count
  };
  using Parts = std::bitset<part_count>;

  // At an offered scale.
  explicit GateViewLayout(int scale_percent);

  static int WidthAt(int scale_percent);
  static int HeightAt(int scale_percent);

  int ScalePercent() const { return scale_percent; }
  Rect Bounds() const { return {0, 0, WidthAt(scale_percent), HeightAt(scale_percent)}; }

  Rect Scaled(const Rect& base) const;
  float Scaled(float base) const { return base * static_cast<float>(scale_percent) / 100.0f; }
  // A line one pixel wide at 100 %, never thinner than a pixel.
  int LineWidth() const;

  Rect PartArea(int part) const;
  // The parts that show parameter `id`.
  static Parts PartsShowing(int id);

  // The areas of the knob and of the switch for `id`, empty where there is none.
  Rect KnobArea(int id) const { return PlaceArea(GateLayout::knobs, id); }
  Rect SwitchArea(int id) const { return PlaceArea(GateLayout::switches, id); }
  Rect SizeChoiceArea(int scale_percent) const;
  Rect CurvePlot() const { return curve_plot; }
  Rect HistoryPlot() const { return history_plot; }

  // The parameter of the knob or the switch under (x, y), or -1.
  int KnobAt(int x, int y) const { return PlaceAt(GateLayout::knobs, x, y); }
  int SwitchAt(int x, int y) const { return PlaceAt(GateLayout::switches, x, y); }
  // The scale of the size menu's choice under (x, y), or 0.
  int SizeChoiceAt(int x, int y) const;

  Rect PresetButton() const { return Scaled(GateLayout::preset_button); }
  // The preset menu shows this many rows, none while it is closed; its part
  // is empty then.
  void SetPresetMenuRows(int rows) { preset_menu_rows = rows; }
  int PresetMenuRows() const { return preset_menu_rows; }
  Rect PresetMenuArea() const;
  Rect PresetRowArea(int row) const;
  // The shown row under (x, y), or -1.
  int PresetRowAt(int x, int y) const;

private:
  int PlaceAt(std::span<const GateLayout::ControlPlace> places, int x, int y) const;
  Rect PlaceArea(std::span<const GateLayout::ControlPlace> places, int id) const;

  int scale_percent;
  int preset_menu_rows = 0;
  Rect curve_plot;
  Rect history_plot;
};
} // namespace Varo
