/*
 * Draws the knobs, the switches and toggles, and the size menu straight onto the painter's canvas.
 * Each knob or switch is looked up in GateLayout by its index, its place scaled to pixels, and its
 * look worked out from the stored value on every call, so nothing is remembered between paints.
 * Shapes are built in the painter's one path and texts in its one buffer. Both are overwritten
 * from step to step, so each shape must be filled or stroked, and each text drawn, before the next
 * is begun.
 */
#include "products/gate/editor/gate_control_painting.h"

#include "products/gate/editor/gate_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Varo
{
namespace
{
using namespace GatePalette;

constexpr float pi = std::numbers::pi_v<float>;
// Knobs turn through three quarters of a circle, from lower left to lower right.
constexpr float knob_start = 0.75f * pi;
// Angles run clockwise on screen because y grows downwards: 0.75 pi is lower left, 1.5 pi the top,
// and the sweep ends at 2.25 pi, lower right.
constexpr float knob_sweep = 1.5f * pi;
} // namespace

void PaintKnob(GatePainter& painter, const GateParameterValues& values, int index, bool held)
{
  Canvas& canvas = painter.canvas;
  Path& path = painter.path;
  const ParameterDisplay& display = values.Display();
  const GateLayout::ControlPlace& place = GateLayout::knobs[static_cast<std::size_t>(index)];
  const Rect cell = painter.Scaled(place.area);
  const float centre_x = static_cast<float>(cell.left) + static_cast<float>(cell.Width()) / 2;
  const auto top = static_cast<float>(cell.top);
  const double value = values.Normalized(place.id);
  canvas.DrawText(*painter.label_font, display.Name(place.id), centre_x,
                  top + painter.Scaled(GateLayout::knob_name_baseline), caption_ink, TextAlign::centre);

  const float centre_y = top + painter.Scaled(GateLayout::knob_centre);
  const float radius = painter.Scaled(GateLayout::knob_radius);
  const float line = painter.Scaled(3);
  path.Clear();
  path.ArcTo(centre_x, centre_y, radius, knob_start, knob_start + knob_sweep);
  // The whole track goes first, so that the value's arc can cover part of it.
  canvas.Stroke(path, line, track, true);
  // Output is the one control centred on zero: its arc grows from the top.
  const float from = place.id == GateLayout::output ? knob_start + knob_sweep / 2 : knob_start;
  // A value of 0.5 gives 0.75 pi + 0.75 pi = 1.5 pi, straight up. The same angle ends the arc and
  // aims the pointer.
  const float to = knob_start + static_cast<float>(value) * knob_sweep;
  // An arc shorter than a hundredth of a radian is left out: a knob at its lowest value, or Output
  // at its centre, shows the bare track.
  if (std::fabs(to - from) > 0.01f)
  {
    path.Clear();
    // Output below its centre has `to` before `from`; ordering the two keeps the arc on the short
    // side between them.
    path.ArcTo(centre_x, centre_y, radius, std::min(from, to), std::max(from, to));
    canvas.Stroke(path, line, accent, true);
  }
  path.Clear();
  // The arc's stroke reaches 1.5 units inwards and the body starts 5 units in, which leaves a ring
  // of 3.5 units between them.
  path.AddCircle(centre_x, centre_y, radius - painter.Scaled(5));
  canvas.Fill(path, knob_body);
  path.Clear();
  // The pointer is stroked after the body, which would otherwise hide it, and stops one unit short
  // of the body's edge.
  path.MoveTo(centre_x + std::cos(to) * painter.Scaled(2), centre_y + std::sin(to) * painter.Scaled(2));
  path.LineTo(centre_x + std::cos(to) * (radius - painter.Scaled(6)),
              centre_y + std::sin(to) * (radius - painter.Scaled(6)));
  canvas.Stroke(path, painter.Scaled(2), value_ink, true);

  display.Format(place.id, value, painter.text);
  canvas.DrawText(*painter.value_font, painter.text.data(), centre_x,
                  top + painter.Scaled(GateLayout::knob_value_baseline), held ? accent : value_ink, TextAlign::centre);
}

void PaintSwitch(GatePainter& painter, const GateParameterValues& values, int index)
{
  Canvas& canvas = painter.canvas;
  Path& path = painter.path;
  const ParameterDisplay& display = values.Display();
  const GateLayout::ControlPlace& place = GateLayout::switches[static_cast<std::size_t>(index)];
  const Rect area = painter.Scaled(place.area);
  const auto left = static_cast<float>(area.left);
  const auto right = static_cast<float>(area.right);
  const float pill_top = static_cast<float>(area.top) + painter.Scaled(GateLayout::switch_caption + 2);
  const auto pill_bottom = static_cast<float>(area.bottom);
  const float corner = painter.Scaled(4);
  // The middle of the pill, moved down by 4 units because text stands on its baseline and would
  // otherwise sit too high.
  const float baseline = pill_bottom - (pill_bottom - pill_top) / 2 + painter.Scaled(4);
  const double value = values.Normalized(place.id);
  // A toggle carries its name inside the pill, so it is finished here, before the caption that
  // other switches have above theirs.
  if (GateLayout::IsToggle(place.id))
  {
    const bool on = value > 0.5;
    const Pixel lit = place.id == GateLayout::sidechain_listen ? accent : hold_colour;
    path.Clear();
    path.AddRoundedRectangle(left, pill_top, right, pill_bottom, corner);
    canvas.Fill(path, on ? lit : button_off);
    canvas.DrawText(*painter.label_font, display.Name(place.id), (left + right) / 2, baseline,
                    on ? dark_ink : caption_ink, TextAlign::centre);
    return;
  }
  canvas.DrawText(*painter.label_font, display.Name(place.id), left + painter.Scaled(1),
                  static_cast<float>(area.top) + painter.Scaled(10), caption_ink);
  path.Clear();
  path.AddRoundedRectangle(left, pill_top, right, pill_bottom, corner);
  canvas.Fill(path, button_off);
  // A step count of n means n + 1 entries. At least one step is assumed, as the count divides
  // below.
  const int steps = std::max(display.StepCount(place.id), 1);
  // With three entries (2 steps) a value of 0.5 gives entry 1; rounding absorbs small errors in
  // the stored value.
  const auto chosen = static_cast<int>(std::lround(value * steps));
  const float segment = (right - left) / static_cast<float>(steps + 1);
  for (int entry = 0; entry <= steps; ++entry)
  {
    const float from = left + segment * static_cast<float>(entry);
    if (entry == chosen)
    {
      path.Clear();
      path.AddRoundedRectangle(from, pill_top, from + segment, pill_bottom, corner);
      canvas.Fill(path, accent);
    }
    // Each entry is named by formatting its own normalized value, entry / steps, which is also
    // what a click on it stores.
    display.Format(place.id, static_cast<double>(entry) / steps, painter.text);
    canvas.DrawText(*painter.label_font, painter.text.data(), from + segment / 2, baseline,
                    entry == chosen ? dark_ink : caption_ink, TextAlign::centre);
  }
}

void PaintSizeMenu(GatePainter& painter)
{
  const GateViewLayout& layout = *painter.layout;
  for (const int scale : GateLayout::scales)
  {
    const Rect choice = layout.SizeChoiceArea(scale);
    const bool chosen = scale == layout.ScalePercent();
    if (chosen)
    {
      painter.path.Clear();
      painter.path.AddRoundedRectangle(
        static_cast<float>(choice.left) + painter.Scaled(1), static_cast<float>(choice.top),
        static_cast<float>(choice.right) - painter.Scaled(1), static_cast<float>(choice.bottom), painter.Scaled(4));
      painter.canvas.Fill(painter.path, button_off);
    }
    const int written = std::snprintf(painter.text.data(), painter.text.size(), "%d%%", scale);
    // A negative count means that formatting failed, and the buffer then holds nothing fit to
    // draw.
    if (written > 0)
    {
      painter.canvas.DrawText(
        *painter.label_font, painter.text.data(), static_cast<float>(choice.left + choice.right) / 2,
        static_cast<float>(choice.bottom) - painter.Scaled(6), chosen ? value_ink : dim_ink, TextAlign::centre);
    }
  }
}
} // namespace Varo
