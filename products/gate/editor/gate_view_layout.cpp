/*
 * Turns the base geometry, given at 100 %, into pixel rectangles at one scale, and finds what lies
 * under a point. Painting and hit testing go through the same scaling, so a control reacts exactly
 * where its area is. The scale is fixed for the life of a layout, while the number of preset menu
 * rows is set from outside and decides the menu's area and rows.
 */
#include "products/gate/editor/gate_view_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Varo
{
// Needs `top_db` above `bottom_db`. On a scale from 0 to -60, a level of -15 gives 15 / 60 = 0.25;
// levels beyond either end give 0 or 1.
double ShareDown(double level_db, double top_db, double bottom_db)
{
  return (top_db - std::clamp(level_db, bottom_db, top_db)) / (top_db - bottom_db);
}

GateViewLayout::GateViewLayout(int scale_percent) : scale_percent(scale_percent)
{
  // The plots are worked out once, as the scale does not change afterwards.
  const auto inset = static_cast<int>(std::lround(Scaled(GateLayout::plot_inset)));
  const auto caption = static_cast<int>(std::lround(Scaled(GateLayout::caption_height + 4)));
  const Rect curve = Scaled(GateLayout::curve);
  curve_plot = {curve.left + inset, curve.top + caption, curve.right - inset, curve.bottom - inset};
  const Rect history_panel = Scaled(GateLayout::history);
  const auto scale_margin = static_cast<int>(std::lround(Scaled(GateLayout::history_scale_margin)));
  // The history plot gives up an extra margin on its left.
  history_plot = {history_panel.left + inset + scale_margin, history_panel.top + caption, history_panel.right - inset,
                  history_panel.bottom - inset};
}

int GateViewLayout::WidthAt(int scale_percent)
{
  // Adding 50 rounds to the nearest pixel: a base of 801 at 150 % gives 120200 / 100 = 1202.
  return (GateLayout::width * scale_percent + 50) / 100;
}

int GateViewLayout::HeightAt(int scale_percent)
{
  return (GateLayout::height * scale_percent + 50) / 100;
}

Rect GateViewLayout::Scaled(const Rect& base) const
{
  // Edges are scaled, not widths, so areas that share an edge at 100 % still share it at other
  // scales, without a gap or an overlap.
  const auto scale = [this](int value) { return (value * scale_percent + 50) / 100; };
  return {scale(base.left), scale(base.top), scale(base.right), scale(base.bottom)};
}

int GateViewLayout::LineWidth() const
{
  // At 125 % this is 1 pixel, at 150 % it is 2.
  return std::max(1, static_cast<int>(std::lround(Scaled(1))));
}

Rect GateViewLayout::PartArea(int part) const
{
  if (part < first_switch)
  {
    return Scaled(GateLayout::knobs[static_cast<std::size_t>(part - first_knob)].area);
  }
  if (part < title_part)
  {
    return Scaled(GateLayout::switches[static_cast<std::size_t>(part - first_switch)].area);
  }
  // Kept out of the table below because its height follows the row count.
  if (part >= preset_menu_part)
  {
    return PresetMenuArea();
  }
  // From the title part on, in the order of the parts.
  constexpr std::array<Rect, preset_menu_part - title_part> areas{
    GateLayout::title,        GateLayout::state,     GateLayout::sidechain_status,
    GateLayout::learn_status, GateLayout::size_menu, GateLayout::preset,
    GateLayout::curve,        GateLayout::history,   GateLayout::meters};
  // The table must keep the order of the Part values, since a part's distance from the title is
  // its index.
  return Scaled(areas[static_cast<std::size_t>(part - title_part)]);
}

GateViewLayout::Parts GateViewLayout::PartsShowing(int id)
{
  Parts parts;
  for (int index = 0; index < knob_count; ++index)
  {
    parts[static_cast<std::size_t>(first_knob + index)] = GateLayout::knobs[static_cast<std::size_t>(index)].id == id;
  }
  for (int index = 0; index < switch_count; ++index)
  {
    parts[static_cast<std::size_t>(first_switch + index)] =
      GateLayout::switches[static_cast<std::size_t>(index)].id == id;
  }
  // Besides its own control, a parameter that shapes the curve also repaints the curve and the
  // history. One without a case here repaints just its control.
  switch (id)
  {
  case GateLayout::threshold:
  case GateLayout::hysteresis:
  case GateLayout::ratio:
  case GateLayout::knee:
  case GateLayout::range:
  case GateLayout::mode:
    parts.set(curve_part);
    parts.set(history_part);
    break;
  case GateLayout::sidechain: parts.set(sidechain_part); break;
  case GateLayout::learn: parts.set(learn_part); break;
  default: break;
  }
  return parts;
}

Rect GateViewLayout::SizeChoiceArea(int scale) const
{
  const Rect choices = Scaled(GateLayout::size_choices);
  const auto count = static_cast<int>(GateLayout::scales.size());
  for (int index = 0; index < count; ++index)
  {
    if (GateLayout::scales[static_cast<std::size_t>(index)] == scale)
    {
      // Multiplying before dividing spreads the remainder: three choices in 100 pixels end at 33,
      // 66 and 100, so neighbours touch and the last reaches the right edge.
      return {choices.left + choices.Width() * index / count, choices.top,
              choices.left + choices.Width() * (index + 1) / count, choices.bottom};
    }
  }
  return {};
}

int GateViewLayout::SizeChoiceAt(int x, int y) const
{
  for (const int scale : GateLayout::scales)
  {
    if (SizeChoiceArea(scale).Contains(x, y))
    {
      return scale;
    }
  }
  // Not an offered scale, so it can stand for no choice.
  return 0;
}

Rect GateViewLayout::PresetMenuArea() const
{
  if (preset_menu_rows <= 0)
  {
    return {};
  }
  // Summed in base units and scaled once. With a top of 40, a padding of 4 and 10 rows of 20, the
  // bottom is 40 + 8 + 200 = 248.
  const int bottom = GateLayout::preset_menu_top + 2 * GateLayout::preset_menu_padding +
                     preset_menu_rows * GateLayout::preset_row_height;
  return Scaled(Rect{GateLayout::preset_menu_left, GateLayout::preset_menu_top, GateLayout::preset_menu_right, bottom});
}

Rect GateViewLayout::PresetRowArea(int row) const
{
  // Rows count from the top of the menu as shown, whatever entry is scrolled there.
  if (row < 0 || row >= preset_menu_rows)
  {
    return {};
  }
  const int top = GateLayout::preset_menu_top + GateLayout::preset_menu_padding + row * GateLayout::preset_row_height;
  return Scaled(Rect{GateLayout::preset_menu_left + GateLayout::preset_menu_padding, top,
                     GateLayout::preset_menu_right - GateLayout::preset_menu_padding,
                     top + GateLayout::preset_row_height});
}

int GateViewLayout::PresetRowAt(int x, int y) const
{
  for (int row = 0; row < preset_menu_rows; ++row)
  {
    if (PresetRowArea(row).Contains(x, y))
    {
      return row;
    }
  }
  // Also the answer on the menu's padding, which is inside the menu's area but on no row.
  return -1;
}

// Answers the parameter's ID, not its index in `places`; if areas overlapped, the earlier place
// would win.
int GateViewLayout::PlaceAt(std::span<const GateLayout::ControlPlace> places, int x, int y) const
{
  for (const GateLayout::ControlPlace& place : places)
  {
    if (Scaled(place.area).Contains(x, y))
    {
      return place.id;
    }
  }
  return -1;
}

Rect GateViewLayout::PlaceArea(std::span<const GateLayout::ControlPlace> places, int id) const
{
  for (const GateLayout::ControlPlace& place : places)
  {
    if (place.id == id)
    {
      return Scaled(place.area);
    }
  }
  // An empty area contains no point, so a parameter without such a control is never hit.
  return {};
}
} // namespace Varo
