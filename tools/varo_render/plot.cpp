#include "tools/varo_render/plot.h"

#include "tools/varo_render/plot_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Varo
{
namespace
{
constexpr int kWidth = 1500;
constexpr int kHeight = 690;
constexpr double kPanelTitleSize = 14;

constexpr Colour kInputColour{0.30, 0.47, 0.66};
constexpr Colour kOutputColour{0.93, 0.45, 0.05};
constexpr Colour kGainColour{0.20, 0.55, 0.25};
constexpr Colour kThresholdColour{0.80, 0.12, 0.14};
constexpr Colour kCurveColour{0.10, 0.20, 0.35};
constexpr Colour kMutedColour{0.45, 0.45, 0.45};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Decibels(double power_ratio)
{
  return power_ratio > 0 ? 10 * std::log10(power_ratio) : -std::numeric_limits<double>::infinity();
}

std::string Number(double value) { return NumberText(value, "%.4g"); }

double FloorTo(double value, double step) { return std::floor(value / step) * step; }
double CeilTo(double value, double step) { return std::ceil(value / step) * step; }

// The value below which `fraction` of the finite values lie.
double Percentile(std::vector<double> values, double fraction)
{
  std::erase_if(values, [](double value) { return !std::isfinite(value); });
  if (values.empty())
  {
    return kNaN;
  }
  const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
  return values[rank];
}

std::string SettingsLine(const PlotData& data)
{
  const auto& values = data.settings.values;
  std::string line = "attack " + Number(values[kAttack]) + " ms  \u00b7  release " + Number(values[kRelease]) +
                     " ms  \u00b7  threshold " + Number(values[kThreshold]) + " dB  \u00b7  slope " +
                     Number(values[kSlope]) + "  \u00b7  softness " + Number(values[kSoftness]);
  if (data.settings.bypass)
  {
    line += "  \u00b7  BYPASSED";
  }
  char details[96];
  std::snprintf(details, sizeof details, "      %.0f Hz, %d channel%s, %d-bit processing", data.sample_rate,
                data.channels, data.channels == 1 ? "" : "s", data.precision);
  return line + details;
}

// Half the width of the knee in dB: the curve follows the smooth maximum
// (L + sqrt(L^2 + s)) / 2 of the level L below the threshold, which rounds
// off where |L| is about sqrt(s), with s = 10^softness.
double KneeHalfWidth(double softness) { return std::sqrt(std::pow(10.0, softness)); }

void DrawStaticCurve(Canvas& canvas, const PlotArea& area, const PlotData& data)
{
  const double threshold = data.settings.values[kThreshold];
  const double knee = KneeHalfWidth(data.settings.values[kSoftness]);
  canvas.Text(area.left, area.top - 12, "Static curve, measured on the plug-in with steady input", kPanelTitleSize,
              Align::kStart, Align::kEnd, true);

  std::vector<LegendEntry> legend;
  if (data.curve.silent_below_db)
  {
    const Colour shade{0.5, 0.5, 0.5, 0.14};
    canvas.VerticalBand(area, area.x_min, *data.curve.silent_below_db, shade, 0);
    legend.push_back({"output silent below " + NumberText(*data.curve.silent_below_db, "%.1f") + " dB", {shade}, true});
  }
  const Colour knee_shade{kThresholdColour.red, kThresholdColour.green, kThresholdColour.blue, 0.16};
  canvas.VerticalBand(area, threshold - knee, threshold + knee, knee_shade, 7);
  canvas.Axes(area, Ticks(area.x_min, area.x_max, 9), Ticks(area.y_min, area.y_max, 9),
              "input level (dBFS, steady signal)", "output level (dBFS)");

  const LineStyle unchanged{kMutedColour, 1.2, {5, 4}};
  const LineStyle threshold_line{kThresholdColour, 1.4, {7, 4}};
  const LineStyle curve_line{kCurveColour, 2.6};
  canvas.Series(area, {{area.x_min, area.x_min}, {area.x_max, area.x_max}}, unchanged);
  canvas.VerticalLine(area, threshold, threshold_line);
  std::vector<Point> points;
  for (const CurvePoint& point : data.curve.points)
  {
    points.push_back({point.input_db, std::max(point.output_db, area.y_min - 100)});
  }
  canvas.Series(area, points, curve_line);

  const double slope = data.settings.values[kSlope];
  const std::string ratio = data.settings.bypass ? "" : ", 1 : " + Number(slope) + " below the threshold";
  legend.insert(legend.begin(), {{"measured curve" + ratio, curve_line},
                                 {"unchanged (out = in)", unchanged},
                                 {"threshold " + Number(threshold) + " dB", threshold_line},
                                 {"knee \u00b1" + Number(knee) + " dB", {knee_shade}, true}});
  canvas.LegendBox(area.left + 12, area.top + 12, legend);
}

struct TimelineColumns
{
  std::vector<Point> input_db;
  std::vector<Point> output_db;
  std::vector<Point> gain_db;
};

// The windows gathered into about one column a pixel, by their mean power.
TimelineColumns Columns(const Timeline& timeline, double pixels)
{
  const std::size_t windows = timeline.input_power.size();
  const auto group =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(static_cast<double>(windows) / pixels)));
  TimelineColumns columns;
  for (std::size_t start = 0; start < windows; start += group)
  {
    const std::size_t end = std::min(windows, start + group);
    double input = 0;
    double output = 0;
    for (std::size_t window = start; window < end; ++window)
    {
      input += timeline.input_power[window];
      output += timeline.output_power[window];
    }
    const auto count = static_cast<double>(end - start);
    const double time = (static_cast<double>(start) + count / 2) * timeline.window_seconds;
    columns.input_db.push_back({time, Decibels(input / count)});
    columns.output_db.push_back({time, Decibels(output / count)});
    columns.gain_db.push_back({time, input > 0 ? Decibels(output / input) : kNaN});
  }
  return columns;
}

// Minus infinity drawn just below the area, so that silence sits on its floor.
std::vector<Point> Floored(std::vector<Point> points, const PlotArea& area)
{
  for (Point& point : points)
  {
    if (point.y == -std::numeric_limits<double>::infinity())
    {
      point.y = area.y_min - 1;
    }
  }
  return points;
}

std::vector<double> Ordinates(const std::vector<Point>& points)
{
  std::vector<double> values;
  for (const Point& point : points)
  {
    values.push_back(point.y);
  }
  return values;
}

void DrawTimeline(Canvas& canvas, PlotArea levels, PlotArea gain, const PlotData& data)
{
  const Timeline& timeline = data.timeline;
  const double duration = std::max(timeline.window_seconds * static_cast<double>(timeline.input_power.size()), 1e-3);
  const TimelineColumns columns = Columns(timeline, levels.width);
  const double threshold = data.settings.values[kThreshold];

  std::vector<double> all_levels = Ordinates(columns.input_db);
  const std::vector<double> output_levels = Ordinates(columns.output_db);
  all_levels.insert(all_levels.end(), output_levels.begin(), output_levels.end());
  double loudest = Percentile(all_levels, 1.0);
  double quiet = std::min(Percentile(all_levels, 0.03), threshold);
  if (std::isnan(loudest))
  {
    loudest = 0;
    quiet = threshold;
  }
  // Room above a threshold at full scale, so that its line stays in sight.
  levels.y_max = std::max({0.0, CeilTo(loudest, 10), CeilTo(threshold + 3, 10)});
  levels.y_min = std::clamp(FloorTo(quiet - 6, 10), levels.y_max - 120, levels.y_max - 30);
  levels.x_min = gain.x_min = 0;
  levels.x_max = gain.x_max = duration;

  const double most_reduced = Percentile(Ordinates(columns.gain_db), 0.01);
  gain.y_max = 3;
  gain.y_min = std::isnan(most_reduced) ? -10 : std::clamp(FloorTo(most_reduced - 3, 10), -120.0, -10.0);

  const std::vector<double> time_ticks = Ticks(0, duration, 12);
  const LineStyle input_line{kInputColour, 1.3};
  const LineStyle output_line{kOutputColour, 1.6};
  const LineStyle threshold_line{kThresholdColour, 1.4, {7, 4}};
  const LineStyle gain_line{kGainColour, 1.8};
  const Colour input_fill{kInputColour.red, kInputColour.green, kInputColour.blue, 0.22};

  canvas.Text(levels.left, levels.top - 12, "Levels over time (RMS per 10 ms, all channels)", kPanelTitleSize,
              Align::kStart, Align::kEnd, true);
  canvas.LegendRow(levels.right(), levels.top - 17,
                   {{"input", {input_fill}, true}, {"output", output_line}, {"threshold", threshold_line}});
  canvas.Axes(levels, time_ticks, Ticks(levels.y_min, levels.y_max, 7), "", "level (dBFS)");
  const std::vector<Point> input_points = Floored(columns.input_db, levels);
  canvas.FillUnder(levels, input_points, input_fill);
  canvas.Series(levels, input_points, input_line);
  canvas.Series(levels, Floored(columns.output_db, levels), output_line);
  canvas.HorizontalLine(levels, threshold, threshold_line);

  canvas.Text(gain.left, gain.top - 12, "Gain the plug-in applied (output \u00f7 input power per 10 ms)",
              kPanelTitleSize, Align::kStart, Align::kEnd, true);
  canvas.LegendRow(gain.right(), gain.top - 17, {{"gain", gain_line}});
  canvas.Axes(gain, time_ticks, Ticks(gain.y_min, gain.y_max, 6), "time (s)", "gain (dB)");
  canvas.HorizontalLine(gain, 0, {kMutedColour, 1, {3, 3}});
  canvas.Series(gain, Floored(columns.gain_db, gain), gain_line);
}
} // namespace

void WritePlot(const std::filesystem::path& path, const std::filesystem::path& shown, const PlotData& data)
{
  Canvas canvas(kWidth, kHeight);
  canvas.Text(30, 36, "VaroExpander:  " + data.input_name + "  \u2192  " + data.output_name, 21, Align::kStart,
              Align::kEnd, true);
  canvas.Text(30, 62, SettingsLine(data), 14, Align::kStart, Align::kEnd, false, {0.3, 0.3, 0.3});

  const double top = 120;
  const double size = 500;
  const PlotArea curve{90,
                       top,
                       size,
                       size,
                       data.ladder.lowest_db,
                       data.ladder.highest_db,
                       data.ladder.lowest_db,
                       data.ladder.highest_db};
  DrawStaticCurve(canvas, curve, data);

  const double left = 720;
  const double width = kWidth - left - 30;
  const PlotArea levels{left, top, width, 280, 0, 1, 0, 1};
  const PlotArea gain{left, top + 280 + 50, width, size - 280 - 50, 0, 1, 0, 1};
  DrawTimeline(canvas, levels, gain, data);

  canvas.WritePng(path, shown);
}
} // namespace Varo
