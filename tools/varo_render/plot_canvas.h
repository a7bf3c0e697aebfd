#pragma once

#include "tools/cairo/colour.h"

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Varo
{
struct LineStyle
{
  Colour colour;
  double width = 1.5;
  // Dash and gap lengths in pixels; empty for a solid line.
  std::vector<double> dashes{};
};

struct Point
{
  double x;
  double y;
};

// A rectangle of the canvas with data ranges on both axes.
struct PlotArea
{
  double left;
  double top;
  double width;
  double height;
  double x_min;
  double x_max;
  double y_min;
  double y_max;

  double X(double value) const { return left + (value - x_min) / (x_max - x_min) * width; }
  double Y(double value) const { return top + (y_max - value) / (y_max - y_min) * height; }
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

enum class Align
{
  kStart,
  kCentre,
  kEnd
};

// One entry of a legend: a line, or a filled swatch when `filled`.
struct LegendEntry
{
  std::string label;
  LineStyle style;
  bool filled = false;
};

// Tick positions at a round step (1, 2 or 5 times a power of ten) between
// `minimum` and `maximum`, at most about `most` of them.
std::vector<double> Ticks(double minimum, double maximum, int most);

// `value` by the printf `format` of one double, with a typographic minus:
// "−40" for -40 by "%g".
std::string TypesetNumber(double value, const char* format = "%g");

// What a canvas writes: a PNG image, or SVG or PDF pages of the same size.
enum class CanvasKind
{
  kPng,
  kSvg,
  kPdf
};

// A white page to draw a chart on with cairo, in DejaVu Sans, written to
// `path` (PNG at Finish; SVG and PDF as it is drawn).
class Canvas
{
public:
  Canvas(int width, int height, CanvasKind kind, const std::filesystem::path& path);
  ~Canvas();

  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // `x` and `y` anchor the text: `horizontal` says which end of it sits at x,
  // `vertical` whether y is its top, middle or baseline (kEnd).
  void Text(double x, double y, std::string_view text, double size, Align horizontal = Align::kStart,
            Align vertical = Align::kEnd, bool bold = false, Colour colour = {0.15, 0.15, 0.15});
  double TextWidth(std::string_view text, double size);
  // Text turned a quarter anticlockwise, centred on (x, y).
  void UprightText(double x, double y, std::string_view text, double size);

  // Grid lines at the ticks, a frame, tick labels and axis titles; the x
  // labels only when `x_title` is not empty, written by `x_label` when given.
  void Axes(const PlotArea& area, const std::vector<double>& x_ticks, const std::vector<double>& y_ticks,
            std::string_view x_title, std::string_view y_title, const std::function<std::string(double)>& x_label = {});
  // A rectangle in canvas pixels.
  void Rectangle(double left, double top, double width, double height, Colour colour);

  // A polyline in data units, cut at the area's edges. A point with a NaN
  // coordinate breaks the line.
  void Series(const PlotArea& area, const std::vector<Point>& points, const LineStyle& style);
  // The region between the points and the area's bottom.
  void FillUnder(const PlotArea& area, const std::vector<Point>& points, Colour colour);
  // A band across the whole height between two x values, at least `least_pixels` wide.
  void VerticalBand(const PlotArea& area, double from, double to, Colour colour, double least_pixels);
  void VerticalLine(const PlotArea& area, double x, const LineStyle& style);
  void HorizontalLine(const PlotArea& area, double y, const LineStyle& style);

  // A boxed legend, one entry a row, with its top left corner at (left, top).
  void LegendBox(double left, double top, const std::vector<LegendEntry>& entries);
  // The entries side by side on one line, ending at `right`, centred on `y`.
  void LegendRow(double right, double y, const std::vector<LegendEntry>& entries);

  // Completes the file. Throws UserError naming `shown` when it cannot be written.
  void Finish(const std::filesystem::path& shown);

private:
  void Stroke(const LineStyle& style);
  // A swatch and its label from (left, y); answers where the label ends.
  double LegendItem(double left, double y, const LegendEntry& entry);
  void Clip(const PlotArea& area);

  CanvasKind kind;
  std::filesystem::path path;
  cairo_surface_t* surface;
  cairo_t* cairo;
};
} // namespace Varo
