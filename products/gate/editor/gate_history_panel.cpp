/*
 * Draws the level history with the two threshold lines over it, and tells the gestures which line
 * lies under the pointer and what value a row stands for. Y turns decibels into rows and LineValue
 * turns rows back into a parameter's value; both must use the same plot and limits, or a dragged
 * line would part from the pointer. Paint reads the history from oldest at the left to newest at
 * the right and layers back to front: grid, levels, reduction, output, lines and labels.
 */
#include "products/gate/editor/gate_history_panel.h"

#include "products/gate/editor/gate_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Varo
{
using namespace GatePalette;

GateHistoryPanel::GateHistoryPanel(const GateViewLayout& layout, const GateParameterValues& values)
  : layout(layout), values(values)
{
}

float GateHistoryPanel::Y(double level_db) const
{
  const Rect plot = layout.HistoryPlot();
  return static_cast<float>(plot.top +
                            ShareDown(level_db, GateLayout::plot_top_db, GateLayout::plot_bottom_db) * plot.Height());
}

ThresholdLine GateHistoryPanel::LineAt(int x, int y) const
{
  if (!layout.HistoryPlot().Contains(x, y))
  {
    return ThresholdLine::none;
  }
  const double threshold = values.Plain(GateLayout::threshold);
  const float open_distance = std::fabs(static_cast<float>(y) - Y(threshold));
  const float close_distance = std::fabs(static_cast<float>(y) - Y(threshold - values.Plain(GateLayout::hysteresis)));
  const float reach = layout.Scaled(GateLayout::line_grab_distance);
  // Lines on top of each other: the open one, which moves both.
  if (open_distance <= reach && open_distance <= close_distance)
  {
    return ThresholdLine::open;
  }
  return close_distance <= reach ? ThresholdLine::close : ThresholdLine::none;
}

int GateHistoryPanel::LineParameter(ThresholdLine line)
{
  // `none` would come out as the hysteresis too, so callers rule it out first.
  return line == ThresholdLine::open ? GateLayout::threshold : GateLayout::hysteresis;
}

double GateHistoryPanel::LineValue(ThresholdLine line, int y) const
{
  const Rect plot = layout.HistoryPlot();
  // A pointer dragged beyond the plot counts as being at its edge.
  const double at = std::clamp((static_cast<double>(y) - plot.top) / std::max(plot.Height(), 1), 0.0, 1.0);
  const double level = GateLayout::plot_top_db + at * (GateLayout::plot_bottom_db - GateLayout::plot_top_db);
  // The close line stands the hysteresis below the threshold.
  const double plain = line == ThresholdLine::open ? level : values.Plain(GateLayout::threshold) - level;
  const int id = LineParameter(line);
  return std::clamp(values.Display().ToNormalized(id, plain), 0.0, 1.0);
}

void GateHistoryPanel::PaintLine(GatePainter& painter, float y, Pixel colour, bool dashed) const
{
  const Rect plot = layout.HistoryPlot();
  const int thickness = layout.LineWidth();
  const auto top = static_cast<int>(std::lround(y - static_cast<float>(thickness) / 2));
  const int dash = std::max(2, static_cast<int>(std::lround(layout.Scaled(4))));
  // A solid line is laid in the same pieces as a dashed one, only without gaps; the last piece is
  // cut at the plot's edge.
  for (int x = plot.left; x < plot.right; x += dashed ? 2 * dash : dash)
  {
    painter.canvas.FillRectangle({x, top, std::min(x + dash, plot.right), top + thickness}, colour);
  }
}

void GateHistoryPanel::Paint(GatePainter& painter, const GateHistory& history, ThresholdLine held) const
{
  Canvas& canvas = painter.canvas;
  painter.PaintPanel(layout.Scaled(GateLayout::history), "History  4 s");
  const Rect plot = layout.HistoryPlot();
  for (const int level : grid_levels)
  {
    painter.PaintGridRow(plot, Y(level));
  }

  constexpr int bins = GateHistory::bins;
  const int width = std::max(plot.Width(), 1);
  const auto bottom = static_cast<float>(plot.bottom);
  const auto top = static_cast<float>(plot.top);
  for (int x = plot.left; x < plot.right; ++x)
  {
    // On a plot 400 pixels wide, column 101 shows bin 101 * 200 / 400 = 50. As the offset stays
    // below the width, the index stays below the number of bins.
    const GateHistory::Bin& entry = history.At((x - plot.left) * bins / width);
    canvas.FillColumn(x, Y(entry.input_db), bottom, WithAlpha(StateColour(entry.state), 0xA0));
    if (entry.gain_reduction_db < 0)
    {
      // Reduction hangs from the top on the plot's own scale: over a span of 80 dB, 20 dB of it
      // covers the upper quarter.
      const auto depth =
        static_cast<float>(-entry.gain_reduction_db / (GateLayout::plot_top_db - GateLayout::plot_bottom_db));
      canvas.FillColumn(x, top, top + depth * static_cast<float>(plot.Height()), WithAlpha(reduction_colour, 0x70));
    }
  }
  // The scale's levels in the margin at the left.
  for (const int level : grid_levels)
  {
    std::snprintf(painter.text.data(), painter.text.size(), "%d", level);
    canvas.DrawText(*painter.label_font, painter.text.data(), static_cast<float>(plot.left) - layout.Scaled(4),
                    Y(level) + layout.Scaled(4), dim_ink, TextAlign::right);
  }
  // The output as a line drawn column by column, as thick as a stroke.
  const float half_line = layout.Scaled(0.75f);
  const Pixel output_ink = WithAlpha(value_ink, 0xD0);
  // Between the centres of the bins the line runs straight.
  const auto output_at = [&](int x)
  {
    // The halves line up the centres of pixels and bins. At a width of 400, column 1 gives 1.5 *
    // 200 / 400 - 0.5 = 0.25, a quarter of the way from bin 0 to bin 1. Column 0 gives -0.25,
    // which the clamps below turn into bin 0's own level.
    const float position = (static_cast<float>(x - plot.left) + 0.5f) * bins / static_cast<float>(width) - 0.5f;
    const int first = std::clamp(static_cast<int>(std::floor(position)), 0, bins - 1);
    const int second = std::min(first + 1, bins - 1);
    const float along = std::clamp(position - static_cast<float>(first), 0.0f, 1.0f);
    const float from = Y(history.At(first).output_db);
    const float to = Y(history.At(second).output_db);
    return from + (to - from) * along;
  };
  // The first column has no neighbour at its left, so it starts from its own height.
  float previous = output_at(plot.left);
  for (int x = plot.left; x < plot.right; ++x)
  {
    const float here = output_at(x);
    const float next = output_at(x + 1);
    // Halfway to each neighbour, so that the columns join up.
    const float before = (previous + here) / 2;
    const float after = (here + next) / 2;
    // Covering everything between the halfway points closes steep jumps: for rows 10, 20 and 40
    // the middle column runs from 15 to 30, where the next one begins. Half a line's thickness on
    // either side keeps level stretches visible.
    canvas.FillColumn(x, std::min({before, here, after}) - half_line, std::max({before, here, after}) + half_line,
                      output_ink);
    previous = here;
  }

  const double threshold = values.Plain(GateLayout::threshold);
  const double closing = threshold - values.Plain(GateLayout::hysteresis);
  const float open_y = Y(threshold);
  const float close_y = Y(closing);
  // The close line goes first, so that the open one covers it where they meet, just as LineAt
  // prefers the open one.
  PaintLine(painter, close_y, held == ThresholdLine::close ? value_ink : WithAlpha(accent, 0xB0), true);
  PaintLine(painter, open_y, held == ThresholdLine::open ? value_ink : accent, false);
  // Each line's name and level at its right end, on a plate that keeps
  // them readable over the levels; the close label goes below its line.
  const float label_right = static_cast<float>(plot.right) - layout.Scaled(4);
  // PaintLineLabel takes its value from `painter.text`, so each text is formatted right before its
  // label.
  values.Display().Format(GateLayout::threshold, values.Normalized(GateLayout::threshold), painter.text);
  PaintLineLabel(painter, "Open", label_right, open_y - layout.Scaled(5), accent);
  // The closing level is derived and no parameter of its own, so it is formatted as plain
  // decibels.
  FormatDecibels(closing, painter.text);
  PaintLineLabel(painter, "Close", label_right, std::max(close_y + layout.Scaled(14), open_y + layout.Scaled(30)),
                 WithAlpha(accent, 0xD0));
}

// Lays the label out from the right: the value ends at `right`, and the name ends a gap before the
// value starts. Both widths are measured first because the plate must be painted before the text
// it carries.
void GateHistoryPanel::PaintLineLabel(GatePainter& painter, const char* name, float right, float baseline, Pixel colour)
{
  const GlyphFont& font = *painter.label_font;
  const float value_width = font.Measure(painter.text.data());
  const float name_width = font.Measure(name);
  const float gap = painter.Scaled(5);
  painter.path.Clear();
  painter.path.AddRoundedRectangle(right - value_width - gap - name_width - painter.Scaled(5),
                                   baseline - painter.Scaled(11), right + painter.Scaled(3),
                                   baseline + painter.Scaled(4), painter.Scaled(3));
  painter.canvas.Fill(painter.path, WithAlpha(panel, 0xD8));
  painter.canvas.DrawText(font, painter.text.data(), right, baseline, colour, TextAlign::right);
  painter.canvas.DrawText(font, name, right - value_width - gap, baseline, caption_ink, TextAlign::right);
}
} // namespace Varo
