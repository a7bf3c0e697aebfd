/*
 * Plots output level against input level for the current settings and marks where the detector
 * stands. X and Y turn decibels into pixels, CurveLevels picks the input levels worth joining by
 * lines, and GateCurve supplies the gain at each. Paint works from back to front: grid, diagonal,
 * the open gate's curve, the closed gate's curve, then the dot. The curve and the dot take their
 * gain from the same object, so the dot lies on the drawn curve.
 */
#include "products/gate/editor/gate_curve_panel.h"

#include "products/gate/editor/gate_palette.h"

#include <algorithm>
#include <cmath>

namespace Varo
{
using namespace GatePalette;

// The curve object is a snapshot of ratio, knee, range and mode taken here, while threshold and
// hysteresis are read at each use. The layout and the values are held by reference and must
// outlive the panel.
GateCurvePanel::GateCurvePanel(const GateViewLayout& layout, const GateParameterValues& values)
  : layout(layout), values(values), curve(values.Plain(GateLayout::ratio), values.Plain(GateLayout::knee),
                                          values.Plain(GateLayout::range), values.Normalized(GateLayout::mode) > 0.5)
{
}

// Levels outside the plot are held at its left or right edge; one halfway between the limits lands
// in the middle.
float GateCurvePanel::X(double level_db) const
{
  const Rect plot = layout.CurvePlot();
  const double at =
    (std::clamp(level_db, GateLayout::plot_bottom_db, GateLayout::plot_top_db) - GateLayout::plot_bottom_db) /
    (GateLayout::plot_top_db - GateLayout::plot_bottom_db);
  return static_cast<float>(plot.left + at * plot.Width());
}

float GateCurvePanel::Y(double level_db) const
{
  const Rect plot = layout.CurvePlot();
  return static_cast<float>(plot.top +
                            ShareDown(level_db, GateLayout::plot_top_db, GateLayout::plot_bottom_db) * plot.Height());
}

Point GateCurvePanel::DetectorDot(const GateReadings& readings) const
{
  const double threshold = values.Plain(GateLayout::threshold);
  // Hold counts as open here. With a threshold of -40 dB and a hysteresis of 6 dB, the curve in
  // force sits at -46 dB until the gate has closed.
  const double curve_threshold =
    readings.State() == GateState::closed ? threshold : threshold - values.Plain(GateLayout::hysteresis);
  const double detector = readings.DetectorDb();
  // The gain is in dB, so adding it to the input level gives the output level.
  return {X(detector), Y(detector + curve.gain(detector, curve_threshold))};
}

// Candidates are gathered in any order, clamped to the plot, then sorted and stripped of
// duplicates. At most 5 + 2 + 25 = 32 are offered, within the 40 places of `levels`.
int GateCurvePanel::CurveLevels(double threshold_db, Levels& levels) const
{
  // The curve is straight but for its knee: its corners, where it meets the
  // plot's floor, and steps through the knee are all it needs.
  const double ratio = values.Plain(GateLayout::ratio);
  const double knee = values.Plain(GateLayout::knee);
  const double range = values.Plain(GateLayout::range);
  const bool duck = curve.ducking();
  int count = 0;
  const auto add = [&](double level)
  {
    // In duck mode the curve is the gate's mirrored around the threshold.
    const double placed = duck ? 2 * threshold_db - level : level;
    // A NaN would pass through the clamp and upset the sort, so only finite levels are kept; a
    // full array drops further ones.
    if (count < static_cast<int>(levels.size()) && std::isfinite(placed))
    {
      levels[static_cast<std::size_t>(count++)] =
        std::clamp(placed, GateLayout::plot_bottom_db, GateLayout::plot_top_db);
    }
  };
  add(GateLayout::plot_bottom_db);
  add(GateLayout::plot_top_db);
  // In duck mode `add` mirrors the plot's two ends away from the edges. These mirrored partners
  // land back on them, as 2T - (2T - end) = end.
  add(2 * threshold_db - GateLayout::plot_bottom_db);
  add(2 * threshold_db - GateLayout::plot_top_db);
  // Where a signal lowered by the full range meets the floor: with a floor of -80 dB and a range
  // of -20 dB, an input of -60 dB.
  add(GateLayout::plot_bottom_db - range);
  if (ratio > 1)
  {
    // Built as a gate even when ducking, because `add` does the mirroring.
    add(threshold_db - GateCurve<double>(ratio, knee, range, false).depth_to_range());
    // Where the gain reaches the plot's floor, as if the range went no higher.
    add(threshold_db - GateCurve<double>(ratio, knee, GateLayout::plot_bottom_db, false).depth_to_range());
  }
  // The knee lies wholly below the threshold (above it for a ducker, as `add` mirrors).
  constexpr int knee_steps = 24;
  for (int step = 0; step <= knee_steps; ++step)
  {
    // A knee of 12 dB is stepped by half a dB; with no knee, all the steps fall on the threshold
    // and merge into one.
    add(threshold_db - knee + knee * step / knee_steps);
  }
  std::sort(levels.begin(), levels.begin() + count);
  return static_cast<int>(std::unique(levels.begin(), levels.begin() + count) - levels.begin());
}

void GateCurvePanel::Paint(GatePainter& painter, const GateReadings& readings) const
{
  Canvas& canvas = painter.canvas;
  Path& path = painter.path;
  painter.PaintPanel(layout.Scaled(GateLayout::curve), "Curve");
  const Rect plot = layout.CurvePlot();
  for (const int level : grid_levels)
  {
    painter.PaintGridColumn(plot, X(level));
    painter.PaintGridRow(plot, Y(level));
  }
  // The diagonal marks output equal to input, against which the reduction can be read.
  path.Clear();
  path.MoveTo(X(GateLayout::plot_bottom_db), Y(GateLayout::plot_bottom_db));
  path.LineTo(X(GateLayout::plot_top_db), Y(GateLayout::plot_top_db));
  canvas.Stroke(path, layout.Scaled(1), dim_ink);

  const double threshold = values.Plain(GateLayout::threshold);
  const double hysteresis = values.Plain(GateLayout::hysteresis);
  Levels levels{};
  // The open gate's curve (threshold lowered by the hysteresis) faint, the
  // closed one's strong.
  for (int pass = 0; pass < 2; ++pass)
  {
    const double curve_threshold = pass == 0 ? threshold - hysteresis : threshold;
    // Without hysteresis both curves would coincide, so only the strong one is drawn.
    if (pass == 0 && hysteresis <= 0)
    {
      continue;
    }
    path.Clear();
    const int count = CurveLevels(curve_threshold, levels);
    for (int point = 0; point < count; ++point)
    {
      const double level = levels[static_cast<std::size_t>(point)];
      path.LineTo(X(level), Y(level + curve.gain(level, curve_threshold)));
    }
    canvas.Stroke(path, pass == 0 ? layout.Scaled(1.25f) : layout.Scaled(2),
                  pass == 0 ? WithAlpha(accent, 0x80) : accent);
  }
  const Point dot = DetectorDot(readings);
  path.Clear();
  // A smaller disc in the state's colour goes on top of this one, leaving a rim of 1.5 units.
  path.AddCircle(dot.x, dot.y, layout.Scaled(5));
  canvas.Fill(path, value_ink);
  path.Clear();
  path.AddCircle(dot.x, dot.y, layout.Scaled(3.5f));
  canvas.Fill(path, StateColour(readings.State()));
}
} // namespace Varo
