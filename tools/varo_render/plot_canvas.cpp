/*
 * Draws the parts of a plot with cairo: axes, curves, filled areas, bands and legends, onto a PNG
 * image or an SVG or PDF page. The constructor picks the surface and paints it white; each drawing
 * call then lands on top of the earlier ones, so the caller's order decides what covers what. Data
 * values become page coordinates through the PlotArea passed in, while Text, Rectangle and the
 * legends take page coordinates directly. The calls share one cairo context, whose clip, font,
 * dashes and current path carry over unless reset. Finish comes last, as it completes the file and
 * reports failures.
 */
#include "tools/varo_render/plot_canvas.h"

#include "tools/varo_render/user_error.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Varo
{
namespace
{
constexpr Colour ink{0.15, 0.15, 0.15};
constexpr Colour grid_colour{0.88, 0.88, 0.88};
constexpr Colour frame_colour{0.45, 0.45, 0.45};
constexpr double tick_size = 12;
constexpr double title_size = 13;
constexpr double legend_size = 12;
// LegendItem, LegendBox and LegendRow all add up these two sizes, so the measured width matches
// what is drawn only while they share them.
constexpr double swatch_size = 26;
constexpr double legend_gap = 8;
} // namespace

// Rounds the step up to 1, 2, 5 or 10 times a power of ten, so that at most `most` steps fit in
// the span. For -60 to 0 with `most` 7, the rough step is 8.57 and the power 1; 5 is too small, so
// the step is 10 and the ticks run -60, -50 ... 0. The maximum must lie above the minimum, since
// the logarithm needs a positive span.
std::vector<double> Ticks(double minimum, double maximum, int most)
{
  const double span = maximum - minimum;
  const double rough = span / std::max(1, most);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (double factor : {1.0, 2.0, 5.0, 10.0})
  {
    step = factor * power;
    if (step >= rough)
    {
      break;
    }
  }
  std::vector<double> ticks;
  // The tolerance of a billionth of a step keeps a tick at either end that rounding error would
  // push just outside the range.
  for (double tick = std::ceil(minimum / step - 1e-9) * step; tick <= maximum + step * 1e-9; tick += step)
  {
    // Repeated adding can leave a tiny remainder where zero belongs, which would otherwise be
    // labelled as a signed or odd number.
    ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
  }
  return ticks;
}

// Formats the magnitude alone and puts a true minus sign in front, instead of the hyphen printf
// would give. The format must take exactly one double, and text beyond 31 characters is cut off.
std::string TypesetNumber(double value, const char* format)
{
  char text[32];
  std::snprintf(text, sizeof text, format, std::abs(value));
  return (value < 0 ? "\u2212" : "") + std::string(text);
}

namespace
{
// SVG and PDF surfaces are tied to the path from the start; the PNG case draws in memory and
// touches the path only in Finish.
cairo_surface_t* MakeSurface(int width, int height, CanvasKind kind, const std::filesystem::path& path)
{
  switch (kind)
  {
  case CanvasKind::kSvg: return cairo_svg_surface_create(path.c_str(), width, height);
  case CanvasKind::kPdf: return cairo_pdf_surface_create(path.c_str(), width, height);
  case CanvasKind::kPng: break;
  }
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}
} // namespace

// Cairo reports a failed surface through its status, not a null pointer, so nothing is checked
// here: the context takes on the error and Finish finds it. The surface has to be initialised
// before the context made from it.
Canvas::Canvas(int width, int height, CanvasKind kind, const std::filesystem::path& path)
  : kind(kind), path(path), surface(MakeSurface(width, height, kind, path)), cairo(cairo_create(surface))
{
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_paint(cairo);
}

Canvas::~Canvas()
{
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
}

// Places text by its advance width, except that kStart puts the left edge of the ink at x.
// Vertically, kEnd leaves y as the baseline; the others use the font's ascent and descent, not the
// text's own height, so labels with different letters line up. With ascent 11 and descent 3,
// kCentre sets the baseline 4 below y.
void Canvas::Text(double x, double y, std::string_view text, double size, Align horizontal, Align vertical, bool bold,
                  Colour colour)
{
  const std::string owned(text);
  cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cairo, owned.c_str(), &extents);
  double left = x - extents.x_bearing;
  if (horizontal == Align::kCentre)
  {
    left = x - extents.x_advance / 2;
  }
  else if (horizontal == Align::kEnd)
  {
    left = x - extents.x_advance;
  }
  cairo_font_extents_t font;
  cairo_font_extents(cairo, &font);
  double baseline = y;
  if (vertical == Align::kStart)
  {
    baseline = y + font.ascent;
  }
  else if (vertical == Align::kCentre)
  {
    baseline = y + (font.ascent - font.descent) / 2;
  }
  SetSource(cairo, colour);
  cairo_move_to(cairo, left, baseline);
  cairo_show_text(cairo, owned.c_str());
}

// Moves the origin to the centre of the text before turning it, so the text reads upwards around
// (x, y); the restore undoes both for later calls.
void Canvas::UprightText(double x, double y, std::string_view text, double size)
{
  cairo_save(cairo);
  cairo_translate(cairo, x, y);
  cairo_rotate(cairo, -std::numbers::pi / 2);
  Text(0, 0, text, size, Align::kCentre, Align::kCentre);
  cairo_restore(cairo);
}

void Canvas::Rectangle(double left, double top, double width, double height, Colour colour)
{
  cairo_rectangle(cairo, left, top, width, height);
  SetSource(cairo, colour);
  cairo_fill(cairo);
}

void Canvas::Axes(const PlotArea& area, const std::vector<double>& x_ticks, const std::vector<double>& y_ticks,
                  std::string_view x_title, std::string_view y_title, const std::function<std::string(double)>& x_label)
{
  cairo_set_line_width(cairo, 1);
  SetSource(cairo, grid_colour);
  for (double tick : x_ticks)
  {
    // The half offset centres a line of width 1 on a pixel, which keeps it sharp in a PNG instead
    // of smeared over two.
    const double x = std::round(area.X(tick)) + 0.5;
    cairo_move_to(cairo, x, area.top);
    cairo_line_to(cairo, x, area.bottom());
  }
  for (double tick : y_ticks)
  {
    const double y = std::round(area.Y(tick)) + 0.5;
    cairo_move_to(cairo, area.left, y);
    cairo_line_to(cairo, area.right(), y);
  }
  cairo_stroke(cairo);

  SetSource(cairo, frame_colour);
  cairo_rectangle(cairo, std::round(area.left) + 0.5, std::round(area.top) + 0.5, std::round(area.width),
                  std::round(area.height));
  cairo_stroke(cairo);

  for (double tick : y_ticks)
  {
    Text(area.left - 6, area.Y(tick), TypesetNumber(tick), tick_size, Align::kEnd, Align::kCentre, false, ink);
  }
  UprightText(area.left - 48, area.top + area.height / 2, y_title, title_size);
  // An empty x title drops the tick labels as well, though the vertical grid lines are already
  // drawn.
  if (x_title.empty())
  {
    return;
  }
  for (double tick : x_ticks)
  {
    Text(area.X(tick), area.bottom() + 5, x_label ? x_label(tick) : TypesetNumber(tick), tick_size, Align::kCentre,
         Align::kStart, false, ink);
  }
  Text(area.left + area.width / 2, area.bottom() + 26, x_title, title_size, Align::kCentre, Align::kStart);
}

// Cairo can only narrow a clip, so callers wrap this in a save and restore to get the full page
// back.
void Canvas::Clip(const PlotArea& area)
{
  cairo_rectangle(cairo, area.left, area.top, area.width, area.height);
  cairo_clip(cairo);
}

void Canvas::Stroke(const LineStyle& style)
{
  SetSource(cairo, style.colour);
  cairo_set_line_width(cairo, style.width);
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
  cairo_set_dash(cairo, style.dashes.data(), static_cast<int>(style.dashes.size()), 0);
  cairo_stroke(cairo);
  // Dashes stay set in the context, so without this the next grid or frame would come out dashed.
  cairo_set_dash(cairo, nullptr, 0, 0);
}

// A NaN in either coordinate breaks the line, and the next valid point starts a new piece. A point
// alone between two NaNs therefore draws nothing.
void Canvas::Series(const PlotArea& area, const std::vector<Point>& points, const LineStyle& style)
{
  cairo_save(cairo);
  Clip(area);
  bool drawing = false;
  for (const Point& point : points)
  {
    if (std::isnan(point.x) || std::isnan(point.y))
    {
      drawing = false;
      continue;
    }
    // Far outside the area is as good as well outside it, and keeps cairo's
    // fixed-point coordinates in range; a line that only leaves the area
    // keeps its slope up to its edge.
    constexpr double far_beyond = 100000;
    const double x = std::clamp(area.X(point.x), area.left - far_beyond, area.right() + far_beyond);
    const double y = std::clamp(area.Y(point.y), area.top - far_beyond, area.bottom() + far_beyond);
    if (drawing)
    {
      cairo_line_to(cairo, x, y);
    }
    else
    {
      cairo_move_to(cairo, x, y);
      drawing = true;
    }
  }
  Stroke(style);
  cairo_restore(cairo);
}

// Builds one closed polygon for each run of points without NaN and fills them together. The base
// lies 10 below the area and heights are limited to 10 beyond it, so those edges fall outside the
// clip and stay unseen.
void Canvas::FillUnder(const PlotArea& area, const std::vector<Point>& points, Colour colour)
{
  cairo_save(cairo);
  Clip(area);
  bool open = false;
  double last_x = 0;
  const auto close = [&]
  {
    if (open)
    {
      cairo_line_to(cairo, last_x, area.bottom() + 10);
      cairo_close_path(cairo);
      open = false;
    }
  };
  for (const Point& point : points)
  {
    if (std::isnan(point.x) || std::isnan(point.y))
    {
      close();
      continue;
    }
    const double x = area.X(point.x);
    const double y = std::clamp(area.Y(point.y), area.top - 10, area.bottom() + 10);
    if (!open)
    {
      cairo_move_to(cairo, x, area.bottom() + 10);
      open = true;
    }
    cairo_line_to(cairo, x, y);
    last_x = x;
  }
  close();
  SetSource(cairo, colour);
  cairo_fill(cairo);
  cairo_restore(cairo);
}

// A band narrower than `least_pixels` is widened about its centre so that a brief event stays
// visible: from 100 to 100.4 with a least width of 2 becomes 99.2 to 101.2.
void Canvas::VerticalBand(const PlotArea& area, double from, double to, Colour colour, double least_pixels)
{
  double left = area.X(from);
  double right = area.X(to);
  if (right - left < least_pixels)
  {
    const double centre = (left + right) / 2;
    left = centre - least_pixels / 2;
    right = centre + least_pixels / 2;
  }
  cairo_save(cairo);
  Clip(area);
  cairo_rectangle(cairo, left, area.top, right - left, area.height);
  SetSource(cairo, colour);
  cairo_fill(cairo);
  cairo_restore(cairo);
}

void Canvas::VerticalLine(const PlotArea& area, double x, const LineStyle& style)
{
  Series(area, {{x, area.y_min}, {x, area.y_max}}, style);
}

void Canvas::HorizontalLine(const PlotArea& area, double y, const LineStyle& style)
{
  Series(area, {{area.x_min, y}, {area.x_max, y}}, style);
}

double Canvas::TextWidth(std::string_view text, double size)
{
  const std::string owned(text);
  cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cairo, owned.c_str(), &extents);
  return extents.x_advance;
}

// Takes y as the middle of the row and returns the right end of the label, from which LegendRow
// places the next entry.
double Canvas::LegendItem(double left, double y, const LegendEntry& entry)
{
  if (entry.filled)
  {
    cairo_rectangle(cairo, left, y - 6, swatch_size, 12);
    SetSource(cairo, entry.style.colour);
    cairo_fill(cairo);
  }
  else
  {
    cairo_move_to(cairo, left, y);
    cairo_line_to(cairo, left + swatch_size, y);
    Stroke(entry.style);
  }
  const double label_left = left + swatch_size + legend_gap;
  Text(label_left, y, entry.label, legend_size, Align::kStart, Align::kCentre);
  return label_left + TextWidth(entry.label, legend_size);
}

void Canvas::LegendBox(double left, double top, const std::vector<LegendEntry>& entries)
{
  constexpr double row_height = 19;
  double widest = 0;
  for (const LegendEntry& entry : entries)
  {
    widest = std::max(widest, TextWidth(entry.label, legend_size));
  }
  // Three gaps: before the swatch, between swatch and label, and after the label.
  const double width = legend_gap * 3 + swatch_size + widest;
  const double height = legend_gap * 2 + row_height * static_cast<double>(entries.size()) - 4;
  cairo_rectangle(cairo, std::round(left) + 0.5, std::round(top) + 0.5, std::round(width), std::round(height));
  SetSource(cairo, {1, 1, 1});
  // Keeps the rectangle as the current path so the outline below can stroke it.
  cairo_fill_preserve(cairo);
  cairo_set_line_width(cairo, 1);
  SetSource(cairo, {0.75, 0.75, 0.75});
  cairo_stroke(cairo);

  // The 2 taken off here is half the 4 taken off the height, which keeps the rows centred: three
  // entries give a height of 69, with the first row 15.5 below the top and the last 15.5 above the
  // bottom.
  double y = top + legend_gap + row_height / 2 - 2;
  for (const LegendEntry& entry : entries)
  {
    LegendItem(left + legend_gap, y, entry);
    y += row_height;
  }
}

// Measures all entries first so the row can end at `right`. Labels 40 and 60 wide add up to 204,
// less the spacing after the last one, so the row starts 186 to the left.
void Canvas::LegendRow(double right, double y, const std::vector<LegendEntry>& entries)
{
  constexpr double spacing = 18;
  double width = 0;
  for (const LegendEntry& entry : entries)
  {
    width += swatch_size + legend_gap + TextWidth(entry.label, legend_size) + spacing;
  }
  double left = right - (width - spacing);
  for (const LegendEntry& entry : entries)
  {
    left = LegendItem(left, y, entry) + spacing;
  }
}

// A cairo context keeps its first error, so this one check covers all the drawing before it. The
// message names `shown`, not the path written to.
void Canvas::Finish(const std::filesystem::path& shown)
{
  cairo_surface_flush(surface);
  cairo_status_t status = cairo_status(cairo);
  if (status == CAIRO_STATUS_SUCCESS && kind == CanvasKind::kPng)
  {
    status = cairo_surface_write_to_png(surface, path.c_str());
  }
  else if (status == CAIRO_STATUS_SUCCESS)
  {
    // Finishing writes out the rest of the SVG or PDF, so write errors may appear only afterwards,
    // in the surface's status. Nothing can be drawn after it.
    cairo_surface_finish(surface);
    status = cairo_surface_status(surface);
  }
  if (status != CAIRO_STATUS_SUCCESS)
  {
    throw UserError("cannot write the plot " + shown.string() + ": " + cairo_status_to_string(status));
  }
}
} // namespace Varo
