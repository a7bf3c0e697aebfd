/*
 * Draws a render as one picture: the static curve on the left, and on the right the levels, the
 * state lanes and the gain over a common time axis. WritePlot lays out the panels and hands their
 * areas to DrawStaticCurve and DrawTimeline. The timeline's short windows are first merged into
 * columns about a pixel wide, and the level, lane and gain panels are drawn from the same columns,
 * which keeps them aligned. Two special values run through the data: minus infinity is silence and
 * gets drawn at the floor, while NaN means that there is no value.
 */
#include "tools/varo_render/plot.h"

#include "tools/varo_render/clock_text.h"
#include "tools/varo_render/digital_silence.h"
#include "tools/varo_render/plot_canvas.h"
#include "tools/varo_render/text_case.h"
#include "tools/varo_render/threshold_warning.h"
#include "tools/varo_render/user_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace Varo
{
namespace
{
constexpr int plot_width = 1500;
// Room for one settings line and no lanes: the panels start at 120 and are 500 high, which leaves
// 70 below them for the axis texts. WritePlot adds the rest.
constexpr int base_height = 690;
constexpr double panel_title_size = 14;
constexpr double settings_size = 14;
// Leaves a margin of 30 on each side, matching the 30 at which WritePlot starts the text.
constexpr double settings_width = plot_width - 60;
constexpr double lane_height = 16;
// Counted from the top of one lane to the top of the next, so 38 less the lane's own 16 leaves 22
// for the title above each.
constexpr double lane_spacing = 38;

constexpr Colour input_colour{0.30, 0.47, 0.66};
constexpr Colour output_colour{0.93, 0.45, 0.05};
constexpr Colour gain_colour{0.20, 0.55, 0.25};
constexpr Colour threshold_colour{0.80, 0.12, 0.14};
constexpr Colour curve_colour{0.10, 0.20, 0.35};
constexpr Colour muted_colour{0.45, 0.45, 0.45};
constexpr Colour falling_colour{0.00, 0.60, 0.70};
constexpr Colour key_colour{0.55, 0.25, 0.65};
constexpr Colour silence_shade{0.5, 0.5, 0.5, 0.14};
const LineStyle rising_line{curve_colour, 2.6};
const LineStyle falling_line{falling_colour, 2.2, {6, 4}};
const LineStyle threshold_line_colour{threshold_colour, 1.4, {7, 4}};
const LineStyle closing_line{threshold_colour, 1.4, {2, 3}};
const LineStyle range_line{gain_colour, 1.4, {9, 3, 2, 3}};
// A list meter's states from its first to its last: closed, holding, open.
constexpr Colour state_colours[] = {{0.78, 0.26, 0.22}, {0.95, 0.68, 0.18}, {0.32, 0.64, 0.32}};

// Marks a place without a value, such as the gain where the input power is zero. Percentile drops
// it and Floored leaves it alone, unlike minus infinity, which stands for silence.
constexpr double no_point = std::numeric_limits<double>::quiet_NaN();

double PowerDb(double power_ratio)
{
  // Powers take the factor 10, so half the power is about -3 dB. Zero gives minus infinity, and so
  // does NaN, because it fails the comparison.
  return power_ratio > 0 ? 10 * std::log10(power_ratio) : -std::numeric_limits<double>::infinity();
}

std::string LegendNumber(double value)
{
  return TypesetNumber(value, "%.4g");
}

double FloorTo(double value, double step)
{
  // Rounds towards minus infinity, also below zero: -47 in steps of 10 gives -50, where CeilTo
  // gives -40.
  return std::floor(value / step) * step;
}
double CeilTo(double value, double step)
{
  return std::ceil(value / step) * step;
}

// The value below which `fraction` of the finite values lie.
double Percentile(std::vector<double> values, double fraction)
{
  // The values are a copy, so they can be thinned out here and reordered below without touching
  // the caller's. Infinities go as well as NaN, so silence has no say in the result.
  std::erase_if(values, [](double value) { return !std::isfinite(value); });
  if (values.empty())
  {
    return no_point;
  }
  // Rounded down to a place in the sorted order: of 200 values, 0.03 picks index 5, the sixth
  // smallest, and 1.0 picks the largest.
  const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
  return values[rank];
}

Colour StateColour(std::size_t state, std::size_t states)
{
  // A lone state takes the last colour; the division below would have a divisor of zero.
  if (states <= 1)
  {
    return state_colours[2];
  }
  // Spread over the three colours: two states are closed and open.
  const double place = 2.0 * static_cast<double>(state) / static_cast<double>(states - 1);
  // With five states, state 1 lies at 0.5, halfway between the first two colours. The last state
  // lies at exactly 2, so the upper neighbour is held at 2 and the mix is 0.
  const auto low = static_cast<std::size_t>(std::floor(place));
  const std::size_t high = std::min<std::size_t>(low + 1, 2);
  const double mix = place - static_cast<double>(low);
  const Colour& a = state_colours[low];
  const Colour& b = state_colours[high];
  return {a.red + (b.red - a.red) * mix, a.green + (b.green - a.green) * mix, a.blue + (b.blue - a.blue) * mix};
}

// The settings line broken at its commas into lines that fit the width.
std::vector<std::string> SettingsLines(Canvas& canvas, const PlotData& data)
{
  char details[96];
  std::snprintf(details, sizeof details, "%.0f Hz, %d channel%s, %d-bit processing%s", data.sample_rate, data.channels,
                data.channels == 1 ? "" : "s", data.precision, data.bypassed ? ", BYPASSED" : "");
  std::vector<std::string> parts;
  std::string rest = data.settings_line;
  while (!rest.empty())
  {
    // Only a comma followed by a space separates settings, so a comma inside a number does not
    // split it.
    const std::size_t comma = rest.find(", ");
    parts.push_back(rest.substr(0, comma));
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 2);
  }
  parts.push_back(details);
  // Starting with one empty line means there is always a last line to add to, and the result is
  // never empty, which WritePlot relies on when it subtracts one from the size.
  std::vector<std::string> lines{""};
  for (const std::string& part : parts)
  {
    const std::string longer = lines.back().empty() ? part : lines.back() + "  \u00b7  " + part;
    // A part too wide by itself still gets a line of its own. The test for an empty line keeps a
    // blank one from being left above it.
    if (!lines.back().empty() && canvas.TextWidth(longer, settings_size) > settings_width)
    {
      lines.push_back(part);
    }
    else
    {
      lines.back() = longer;
    }
  }
  return lines;
}

// The slope of the measured curve between 20 and 10 dB below the threshold,
// in dB of output per dB of input, when both points sound.
std::optional<double> MeasuredSlope(const std::vector<CurvePoint>& curve, double threshold)
{
  const auto at = [&](double level) -> const CurvePoint*
  {
    const CurvePoint* nearest = nullptr;
    for (const CurvePoint& point : curve)
    {
      if (nearest == nullptr || std::abs(point.input_db - level) < std::abs(nearest->input_db - level))
      {
        nearest = &point;
      }
    }
    // The curve is measured at discrete levels, so the nearest point stands in, but only within
    // 0.5 dB. A threshold too close to the end of the measured range therefore yields no slope.
    return nearest != nullptr && std::abs(nearest->input_db - level) < 0.5 ? nearest : nullptr;
  };
  const CurvePoint* low = at(threshold - 20);
  const CurvePoint* high = at(threshold - 10);
  // Silent output is minus infinity and would make the slope infinite or undefined.
  if (low == nullptr || high == nullptr || !std::isfinite(low->output_db) || !std::isfinite(high->output_db))
  {
    return std::nullopt;
  }
  // Divides by the real distance of the two points, which is over 9 dB, as each lies within 0.5 dB
  // of its mark. With a threshold of -10, outputs of -50 at -30 and -30 at -20 give 20 / 10 = 2.
  return (high->output_db - low->output_db) / (high->input_db - low->input_db);
}

std::vector<Point> CurvePoints(const std::vector<CurvePoint>& curve, const PlotArea& area)
{
  std::vector<Point> points;
  for (const CurvePoint& point : curve)
  {
    // Silence drawn far below the area, so that the curve leaves it straight down.
    points.push_back({point.input_db, std::max(point.output_db, area.y_min - 100)});
  }
  return points;
}

// The legend of a gate's or a ducker's curves: which way each came and
// where it turns, the lines and bands, in the words of its settings.
std::vector<LegendEntry> GateLegend(const PlotData& data, double threshold, const Colour& knee_shade)
{
  // The caller must have made sure that there is a gate; DrawStaticCurve calls this only then.
  const HysteresisCurve& gate = *data.gate;
  // Fully transparent, for an entry that only carries on the text of the one above it.
  const Colour no_swatch{1, 1, 1, 0};
  std::vector<LegendEntry> legend;
  if (gate.duck)
  {
    legend.push_back({"idle, level rising: ducks from T", rising_line});
    legend.push_back({"ducking, level falling: lets go below T \u2212 H", falling_line});
    legend.push_back({"a gate\u2019s curve mirrored around T or T \u2212 H", {no_swatch}, true});
  }
  else
  {
    legend.push_back({"closed, level rising: opens at T", rising_line});
    legend.push_back({"open, level falling: closes below T \u2212 H", falling_line});
  }
  legend.push_back({"unchanged (out = in)", {muted_colour, 1.2, {5, 4}}});
  legend.push_back({"threshold T = " + LegendNumber(threshold) + " dB", threshold_line_colour});
  if (gate.hysteresis_db > 0)
  {
    legend.push_back({"T \u2212 H = " + LegendNumber(threshold - gate.hysteresis_db) + " dB (hysteresis " +
                        LegendNumber(gate.hysteresis_db) + " dB)",
                      closing_line});
  }
  // A gate falls silent at low levels and a ducker at high ones, so the edge that belongs to the
  // range depends on the kind.
  const std::optional<double> silent_edge = gate.duck ? data.curve.silent_above_db : data.curve.silent_below_db;
  if (gate.mutes)
  {
    // The edge is named only when the measurement found one; otherwise the entry just says that
    // the range mutes fully.
    const std::string where = silent_edge ? std::string(gate.duck ? ": silent above " : ": silent below ") +
                                              TypesetNumber(*silent_edge, "%.1f") + " dBFS"
                                          : " (full mute)";
    legend.push_back({"range \u2212inf" + where, {silence_shade}, true});
  }
  else if (gate.range_db && *gate.range_db < 0)
  {
    legend.push_back(
      {"range " + LegendNumber(*gate.range_db) + " dB: out = in \u2212 " + LegendNumber(-*gate.range_db) + " dB",
       range_line});
  }
  if (data.knee_db && *data.knee_db > 0)
  {
    legend.push_back({"knee " + LegendNumber(*data.knee_db) + " dB, " + (gate.duck ? "above T \u2212 H" : "below T"),
                      {knee_shade},
                      true});
  }
  // Silence a muting range does not account for.
  const bool other_side = gate.duck ? data.curve.silent_below_db.has_value() : data.curve.silent_above_db.has_value();
  // A muting range already has an entry with this shade, so a second one would be a duplicate.
  if (!gate.mutes && (silent_edge || other_side))
  {
    legend.push_back({"output is digital silence", {silence_shade}, true});
  }
  return legend;
}

void DrawStaticCurve(Canvas& canvas, const PlotArea& area, const PlotData& data)
{
  // Bypassed, a gate's curves are the unchanged line: nothing to name them by.
  const bool gate = data.gate && data.threshold_db && !data.bypassed;
  std::string title = gate ? "Static curve, measured with steady levels rising and falling"
                           : "Static curve, measured on the plug-in with steady input";
  // Replaces either title above when the curve was measured with a tone.
  if (data.curve_tone_hz > 0)
  {
    // A constant would not pass the plug-in's own filters to its detector.
    title = "Static curve, measured with a steady " + TypesetNumber(data.curve_tone_hz, "%.0f") + " Hz tone" +
            (gate ? ", rising and falling" : "");
  }
  canvas.Text(area.left, area.top - 12, title, panel_title_size, Align::kStart, Align::kEnd, true);

  std::vector<LegendEntry> legend;
  const LineStyle unchanged{muted_colour, 1.2, {5, 4}};
  if (data.curve.silent_below_db)
  {
    canvas.VerticalBand(area, area.x_min, *data.curve.silent_below_db, silence_shade, 0);
    // A gate's legend is built whole by GateLegend further down and would overwrite an entry added
    // here.
    if (!gate)
    {
      legend.push_back(
        {"input below " + TypesetNumber(*data.curve.silent_below_db, "%.1f") + " dBFS: output is digital silence",
         {silence_shade},
         true});
    }
  }
  if (data.curve.silent_above_db)
  {
    canvas.VerticalBand(area, *data.curve.silent_above_db, area.x_max, silence_shade, 0);
    if (!gate)
    {
      legend.push_back(
        {"input above " + TypesetNumber(*data.curve.silent_above_db, "%.1f") + " dBFS: output is digital silence",
         {silence_shade},
         true});
    }
  }
  // The threshold's red made faint, so that the band reads as belonging to the threshold line.
  const Colour knee_shade{threshold_colour.red, threshold_colour.green, threshold_colour.blue, 0.16};
  // An expander's knee is centred on its threshold; a gate's lies below T,
  // a ducker's above T - H, since idle its curve is flat up to T; bypassed,
  // the curve has none.
  if (data.threshold_db && data.knee_db && *data.knee_db > 0 && (gate || !data.gate))
  {
    const double threshold = *data.threshold_db;
    const double knee = *data.knee_db;
    // With a threshold of -20 and a knee of 6, an expander's band runs from -23 to -17 and a
    // gate's from -26 to -20. A ducker with 4 dB of hysteresis has it from -24 to -18.
    double from = threshold - knee / 2;
    if (gate)
    {
      from = data.gate->duck ? threshold - data.gate->hysteresis_db : threshold - knee;
    }
    canvas.VerticalBand(area, from, from + knee, knee_shade, 7);
  }
  // The shaded bands are drawn before this and the curves after it, so that no shade covers a
  // curve.
  canvas.Axes(area, Ticks(area.x_min, area.x_max, 9), Ticks(area.y_min, area.y_max, 9),
              "input level (dBFS, steady signal)", "output level (dBFS)");
  canvas.Series(area, {{area.x_min, area.x_min}, {area.x_max, area.x_max}}, unchanged);
  if (data.threshold_db)
  {
    canvas.VerticalLine(area, *data.threshold_db, threshold_line_colour);
  }
  if (gate && data.gate->hysteresis_db > 0)
  {
    canvas.VerticalLine(area, *data.threshold_db - data.gate->hysteresis_db, closing_line);
  }
  // The same test as in GateLegend, so that the line and its entry appear together or not at all.
  // The line is the unchanged diagonal moved down by the range.
  if (gate && data.gate->range_db && !data.gate->mutes && *data.gate->range_db < 0)
  {
    const double range = *data.gate->range_db;
    canvas.Series(area, {{area.x_min, area.x_min + range}, {area.x_max, area.x_max + range}}, range_line);
  }
  canvas.Series(area, CurvePoints(data.curve.rising, area), rising_line);
  if (gate && !data.curve.falling.empty())
  {
    canvas.Series(area, CurvePoints(data.curve.falling, area), falling_line);
  }

  if (gate)
  {
    legend = GateLegend(data, *data.threshold_db, knee_shade);
  }
  else
  {
    std::string measured = "measured curve";
    // Bypassed, the threshold has no effect on the curve, so no slope is tied to it.
    if (const std::optional<double> slope =
          data.threshold_db && !data.bypassed ? MeasuredSlope(data.curve.rising, *data.threshold_db) : std::nullopt)
    {
      measured += ", " + TypesetNumber(*slope, "%.3g") + " dB per dB below the threshold";
    }
    std::vector<LegendEntry> lines{{measured, rising_line}, {"unchanged (out = in)", unchanged}};
    if (data.threshold_db)
    {
      lines.push_back({"threshold " + LegendNumber(*data.threshold_db) + " dB", threshold_line_colour});
    }
    // A bypassed gate comes through this branch too, and its curve has no knee; the band above is
    // left out on the same condition.
    if (data.threshold_db && data.knee_db && *data.knee_db > 0 && !data.gate)
    {
      lines.push_back({"knee " + LegendNumber(*data.knee_db) + " dB wide", {knee_shade}, true});
    }
    // The curve and its lines come first, ahead of the silence entries gathered above.
    legend.insert(legend.begin(), lines.begin(), lines.end());
  }
  canvas.LegendBox(area.left + 12, area.top + 12, legend);
}

// The vectors run in parallel: one index is the same column in each of them.
struct TimelineColumns
{
  std::vector<Point> input_db;
  std::vector<Point> output_db;
  std::vector<Point> gain_db;
  // The first window and the end of each column.
  std::vector<std::pair<std::size_t, std::size_t>> windows;
};

// The windows gathered into about one column a pixel, by their mean power.
TimelineColumns Columns(const Timeline& timeline, double pixels)
{
  const std::size_t windows = timeline.input_power.size();
  // Rounded up, so there are never more columns than pixels: 60000 windows on 750 pixels make
  // groups of 80. A short input keeps one window to a column.
  const auto group =
    std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(static_cast<double>(windows) / pixels)));
  TimelineColumns columns;
  for (std::size_t start = 0; start < windows; start += group)
  {
    // The last column may hold fewer windows, which is why the means divide by the real count.
    const std::size_t end = std::min(windows, start + group);
    double input = 0;
    double output = 0;
    for (std::size_t window = start; window < end; ++window)
    {
      // Powers are added before the change to dB; in a mean of dB values, one silent window would
      // pull the whole column to minus infinity.
      input += timeline.input_power[window];
      output += timeline.output_power[window];
    }
    const auto count = static_cast<double>(end - start);
    // The middle of the column: 80 windows of 0.01 s from window 80 on give (80 + 40) * 0.01 = 1.2
    // s.
    const double time = (static_cast<double>(start) + count / 2) * timeline.window_seconds;
    columns.input_db.push_back({time, PowerDb(input / count)});
    columns.output_db.push_back({time, PowerDb(output / count)});
    // The count cancels out of the ratio. Without input there is no gain to speak of, whereas
    // input without output is a gain of minus infinity.
    columns.gain_db.push_back({time, input > 0 ? PowerDb(output / input) : no_point});
    columns.windows.emplace_back(start, end);
  }
  return columns;
}

// Minus infinity drawn just below the area, so that silence sits on its floor.
std::vector<Point> Floored(std::vector<Point> points, const PlotArea& area)
{
  for (Point& point : points)
  {
    // NaN equals nothing, so points without a value pass through unchanged.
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

// When the plug-in reports no list meter: whether each window's gain was
// reduced, from its input and output power.
StateLane MeasuredLane(const Timeline& timeline)
{
  // The states run from most to least reduced, so that StateColour shades them like a gate's from
  // closed to open. Windows start at -1, which means no state.
  StateLane lane{"gain, measured",
                 {"silenced", "reduced by more than 3 dB", "within 3 dB"},
                 std::vector<std::int8_t>(timeline.input_power.size(), -1)};
  for (std::size_t window = 0; window < lane.windows.size(); ++window)
  {
    const double input = timeline.input_power[window];
    // Silent input shows nothing about the gain, so the window keeps its -1.
    if (input <= 0)
    {
      continue;
    }
    // Positive when the level falls: a quarter of the power is about 6 dB. No output at all gives
    // plus infinity, which lands in the first state.
    const double reduction = -PowerDb(timeline.output_power[window] / input);
    // The limits live in ReductionStatistics while the 3 dB in the state names above is fixed
    // text, so the two have to change together.
    lane.windows[window] = reduction >= ReductionStatistics::silenced_db  ? 0
                           : reduction > ReductionStatistics::reducing_db ? 1
                                                                          : 2;
  }
  return lane;
}

std::string ClockLabel(double seconds)
{
  return ClockText(std::llround(seconds));
}

// Ticks at a whole number of seconds or minutes for a clock-face axis.
std::vector<double> ClockTicks(double duration, int most)
{
  // Used when no candidate keeps to the wanted number of ticks; a very long input then gets more
  // of them.
  double step = 7200;
  for (double candidate :
       {1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1200.0, 1800.0, 3600.0, 7200.0})
  {
    // Takes the smallest step that fits: 600 s with at most 12 needs steps of 60 s, as 30 s would
    // make 20 of them.
    if (duration / candidate <= most)
    {
      step = candidate;
      break;
    }
  }
  std::vector<double> ticks;
  // The small allowance keeps the tick at the very end when the duration comes out a hair short.
  for (double tick = 0; tick <= duration + 1e-9; tick += step)
  {
    ticks.push_back(tick);
  }
  return ticks;
}

// Whether a lane is a gate's state, from closed to open.
bool GateStates(const StateLane& lane)
{
  // Only the two ends are compared, so states in between, such as a hold, may have any name.
  return lane.states.size() >= 2 && SameWord(lane.states.front(), "closed") && SameWord(lane.states.back(), "open");
}

void DrawLane(Canvas& canvas, const PlotArea& area, const StateLane& lane, const TimelineColumns& columns,
              double window_seconds, bool duck)
{
  // A ducker's state says where its gain is headed, as a gate's does: the
  // wrong way round for a reader who thinks of the ducker as switched on.
  const std::string title =
    duck && GateStates(lane) ? lane.title + " (a ducker reads Closed while it pulls the level down)" : lane.title;
  canvas.Text(area.left, area.top - 5, title, 12, Align::kStart, Align::kEnd, true);
  std::vector<LegendEntry> legend;
  for (std::size_t state = 0; state < lane.states.size(); ++state)
  {
    legend.push_back({lane.states[state], {StateColour(state, lane.states.size())}, true});
  }
  canvas.LegendRow(area.right(), area.top - 10, legend);
  canvas.Rectangle(area.left, area.top, area.width, area.height, {0.95, 0.95, 0.95});
  for (std::size_t column = 0; column < columns.windows.size(); ++column)
  {
    // The state most of the column's windows were in.
    std::map<int, std::size_t> counts;
    const auto [start, end] = columns.windows[column];
    // A lane may hold fewer windows than the timeline; columns past its end count nothing and stay
    // grey.
    for (std::size_t window = start; window < std::min(end, lane.windows.size()); ++window)
    {
      // Windows without a state are counted too, under -1, so a column that mostly lacks one stays
      // grey.
      ++counts[lane.windows[window]];
    }
    // The map is in order of state and the first maximum wins, so a tie goes to the lower state,
    // and -1 wins over any other.
    const auto most =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts.end() || most->first < 0)
    {
      continue;
    }
    // On whole pixels, so that neighbours meet without a seam of antialiasing.
    const double left = std::round(area.X(static_cast<double>(start) * window_seconds));
    const double right = std::min(std::round(area.X(static_cast<double>(end) * window_seconds)), area.right());
    // Rounding can bring both edges onto the same pixel, which leaves nothing to draw.
    if (right > left)
    {
      canvas.Rectangle(left, area.top, right - left, area.height,
                       StateColour(static_cast<std::size_t>(most->first), lane.states.size()));
    }
  }
}

void DrawEmptyTimeline(Canvas& canvas, const PlotArea& levels, const PlotArea& gain)
{
  canvas.Text(levels.left, levels.top - 12, "Levels over time", panel_title_size, Align::kStart, Align::kEnd, true);
  // One box covers the levels, the gain and the gap between them.
  canvas.Rectangle(levels.left, levels.top, levels.width, gain.bottom() - levels.top, {0.96, 0.96, 0.96});
  canvas.Text(levels.left + levels.width / 2, (levels.top + gain.bottom()) / 2,
              "The input is empty: there is nothing to show over time.", 15, Align::kCentre, Align::kCentre, false,
              muted_colour);
}

void DrawTimeline(Canvas& canvas, PlotArea levels, const std::vector<PlotArea>& lanes, PlotArea gain,
                  const PlotData& data, const std::vector<StateLane>& lane_data)
{
  const Timeline& timeline = data.timeline;
  // Everything below needs at least one window: with none, the duration and so the width of the
  // time axis would be zero.
  if (timeline.input_power.empty())
  {
    DrawEmptyTimeline(canvas, levels, gain);
    return;
  }
  const double duration = timeline.window_seconds * static_cast<double>(timeline.input_power.size());
  const TimelineColumns columns = Columns(timeline, levels.width);

  // What a keyed detector hears, against which the threshold counts.
  std::vector<Point> key_db;
  if (data.gate && !data.key_power.empty())
  {
    for (const auto& [start, end] : columns.windows)
    {
      double power = 0;
      // The key may end before the input does; columns wholly past its end get no point, and one
      // that straddles the end is averaged over the windows it has.
      const std::size_t last = std::min(end, data.key_power.size());
      for (std::size_t window = start; window < last; ++window)
      {
        power += data.key_power[window];
      }
      const double time = (static_cast<double>(start + end) / 2) * timeline.window_seconds;
      key_db.push_back({time, last > start ? PowerDb(power / static_cast<double>(last - start)) : no_point});
    }
  }
  std::vector<double> all_levels = Ordinates(columns.input_db);
  const std::vector<double> key_levels = Ordinates(key_db);
  all_levels.insert(all_levels.end(), key_levels.begin(), key_levels.end());
  const std::vector<double> output_levels = Ordinates(columns.output_db);
  all_levels.insert(all_levels.end(), output_levels.begin(), output_levels.end());
  const double threshold = data.threshold_db.value_or(-std::numeric_limits<double>::infinity());
  double loudest = Percentile(all_levels, 1.0);
  // The lowest 3 percent of the levels are passed over, so that a brief fade does not stretch the
  // axis.
  double quiet = std::min(Percentile(all_levels, 0.03), threshold);
  // Only when no column has a finite level, as with pure silence throughout.
  if (std::isnan(loudest))
  {
    loudest = 0;
    quiet = data.threshold_db.value_or(-60);
  }
  // Room above a threshold at full scale, so that its line stays in sight.
  levels.y_max = std::max({0.0, CeilTo(loudest, 10), data.threshold_db ? CeilTo(*data.threshold_db + 3, 10) : 0.0});
  // With the top at 0, a quiet level of -52 gives -58 and so a floor of -60. The clamp keeps the
  // axis between 30 and 120 dB high.
  levels.y_min = std::clamp(FloorTo(quiet - 6, 10), levels.y_max - 120, levels.y_max - 30);
  // Both panels span the same time, so an event lies at the same place in each of them.
  levels.x_min = gain.x_min = 0;
  levels.x_max = gain.x_max = duration;

  std::vector<Point> gain_points;
  std::string gain_title = "Gain the plug-in applied (output \u00f7 input power per 10 ms)";
  // The plug-in's own meter is preferred to the gain worked out from the powers.
  if (data.reported_reduction_db)
  {
    gain_title = "Gain reduction the plug-in reported (its meter \u201c" + data.reduction_title + "\u201d)";
    for (std::size_t column = 0; column < columns.windows.size(); ++column)
    {
      double most = no_point;
      const auto [start, end] = columns.windows[column];
      for (std::size_t window = start; window < std::min(end, data.reported_reduction_db->size()); ++window)
      {
        const double value = (*data.reported_reduction_db)[window];
        // Keeps the greatest reduction in the column rather than the mean, so that short dips stay
        // visible. The NaN test lets the first value in.
        most = std::isnan(most) || value > most ? value : most;
      }
      // The meter counts reduction upwards and the panel shows gain, so 12 dB is drawn at -12.
      gain_points.push_back({columns.input_db[column].x, std::isnan(most) ? no_point : -most});
    }
  }
  else
  {
    gain_points = columns.gain_db;
  }
  const double most_reduced = Percentile(Ordinates(gain_points), 0.01);
  gain.y_max = 3;
  // The lowest 1 percent is left out and silence is not counted, so a muting gate does not set the
  // scale: -24 gives -27 and then -30.
  gain.y_min = std::isnan(most_reduced) ? -10 : std::clamp(FloorTo(most_reduced - 3, 10), -120.0, -10.0);

  const bool clock = duration >= 60;
  const std::vector<double> time_ticks = clock ? ClockTicks(duration, 12) : Ticks(0, duration, 12);
  // Below a minute the function stays empty and the ticks are in plain seconds.
  const std::function<std::string(double)> time_label =
    clock ? std::function<std::string(double)>(ClockLabel) : std::function<std::string(double)>();
  const LineStyle input_line{input_colour, 1.3};
  const LineStyle output_line{output_colour, 1.6};
  const LineStyle threshold_line{threshold_colour, 1.4, {7, 4}};
  const LineStyle gain_line{gain_colour, 1.8};
  const Colour input_fill{input_colour.red, input_colour.green, input_colour.blue, 0.22};

  canvas.Text(levels.left, levels.top - 12, "Levels over time (RMS per 10 ms, all channels)", panel_title_size,
              Align::kStart, Align::kEnd, true);
  const LineStyle key_line{key_colour, 1.3};
  std::vector<LegendEntry> level_legend{{"input", {input_fill}, true}, {"output", output_line}};
  if (!key_db.empty())
  {
    level_legend.push_back({"key", key_line});
  }
  if (data.threshold_db)
  {
    level_legend.push_back({"threshold", threshold_line});
  }
  canvas.LegendRow(levels.right(), levels.top - 17, level_legend);
  // Without a time title or clock labels, as the gain panel at the bottom carries them for the
  // whole stack.
  canvas.Axes(levels, time_ticks, Ticks(levels.y_min, levels.y_max, 7), "", "level (dBFS)");
  // Where the detector hears nothing at all, so a gate has nothing to open for.
  const bool silence_shown = data.gate.has_value() && !data.detector_silence.empty();
  if (silence_shown)
  {
    for (const auto& [start, end] : data.detector_silence)
    {
      canvas.VerticalBand(levels, start, end, silence_shade, 1);
    }
  }
  // Possible only now that the floor is set, since silence is placed relative to it.
  const std::vector<Point> input_points = Floored(columns.input_db, levels);
  canvas.FillUnder(levels, input_points, input_fill);
  canvas.Series(levels, input_points, input_line);
  canvas.Series(levels, Floored(columns.output_db, levels), output_line);
  if (!key_db.empty())
  {
    canvas.Series(levels, Floored(key_db, levels), key_line);
  }
  if (data.threshold_db)
  {
    canvas.HorizontalLine(levels, *data.threshold_db, threshold_line);
  }

  for (std::size_t lane = 0; lane < lanes.size(); ++lane)
  {
    // A copy is given the time range, because DrawLane turns window times into positions through
    // the area.
    PlotArea area = lanes[lane];
    area.x_min = 0;
    area.x_max = duration;
    DrawLane(canvas, area, lane_data[lane], columns, timeline.window_seconds, data.gate && data.gate->duck);
  }

  canvas.Text(gain.left, gain.top - 12, gain_title, panel_title_size, Align::kStart, Align::kEnd, true);
  canvas.LegendRow(gain.right(), gain.top - 17, {{"gain", gain_line}});
  canvas.Axes(gain, time_ticks, Ticks(gain.y_min, gain.y_max, 6), clock ? "time (m:ss)" : "time (s)", "gain (dB)",
              time_label);
  if (silence_shown)
  {
    for (const auto& [start, end] : data.detector_silence)
    {
      // The same stretches as in the level panel, so that they can be followed down to the gain.
      canvas.VerticalBand(gain, start, end, silence_shade, 1);
    }
    // Below the time axis, where the panels' titles leave it room.
    canvas.LegendRow(gain.right(), gain.bottom() + 40,
                     {{"digital silence in " + data.detector_signal + " (" +
                         LegendNumber(1000 * DigitalSilence::shortest_seconds) + " ms or longer)",
                       {silence_shade},
                       true}});
  }
  // The line of unchanged level, which the gain is read against.
  canvas.HorizontalLine(gain, 0, {muted_colour, 1, {3, 3}});
  canvas.Series(gain, Floored(gain_points, gain), gain_line);
}

CanvasKind KindOf(const std::filesystem::path& path)
{
  const std::string extension = AsciiLowercase(path.extension().string());
  if (extension == ".svg")
  {
    return CanvasKind::kSvg;
  }
  // Any other extension falls to PNG here; refusing unknown ones is the work of CheckPlotPath.
  return extension == ".pdf" ? CanvasKind::kPdf : CanvasKind::kPng;
}
} // namespace

std::optional<HysteresisCurve> HysteresisCurveFor(const std::vector<SettingInEffect>& settings)
{
  const std::optional<double> hysteresis = PlainSetting(settings, "Hysteresis", "dB");
  // A hysteresis in dB is what marks the settings as those of a gate or a ducker; without it the
  // plot is drawn the expander's way.
  if (!hysteresis)
  {
    return std::nullopt;
  }
  HysteresisCurve gate;
  gate.hysteresis_db = *hysteresis;
  gate.duck = Ducks(settings);
  gate.range_db = PlainSetting(settings, "Range", "dB");
  for (const SettingInEffect& setting : settings)
  {
    if (SameWord(setting.title, "Range"))
    {
      // Decided by the text shown for the setting, as a full mute is written "-inf".
      gate.mutes = SameWord(setting.text, "-inf");
    }
  }
  return gate;
}

void CheckPlotPath(const std::filesystem::path& path)
{
  // Lowercased first, so ".PNG" is accepted as well.
  const std::string extension = AsciiLowercase(path.extension().string());
  if (extension != ".png" && extension != ".svg" && extension != ".pdf")
  {
    throw UserError("--plot writes .png, .svg or .pdf, not " +
                    (extension.empty() ? std::string("a name without extension") : "'" + extension + "'") + " (" +
                    path.string() + ")");
  }
}

void WritePlot(const std::filesystem::path& path, const std::filesystem::path& shown, const PlotData& data)
{
  std::vector<StateLane> lanes = data.lanes;
  if (lanes.empty())
  {
    lanes.push_back(MeasuredLane(data.timeline));
  }
  // An empty input has no lanes to show, and dropping them here also keeps room for them out of
  // the height.
  if (data.timeline.input_power.empty())
  {
    lanes.clear();
  }

  // The header's height is known only once the settings are broken into lines.
  std::vector<std::string> settings_lines;
  {
    // Text can be measured only on a canvas, so a tiny one serves for that and is dropped without
    // being finished.
    Canvas measuring(1, 1, CanvasKind::kPng, path);
    settings_lines = SettingsLines(measuring, data);
  }
  // The first line is already part of the base height; three lines add 40.
  const double extra_lines = static_cast<double>(settings_lines.size() - 1) * 20;
  const double lane_room = static_cast<double>(lanes.size()) * lane_spacing;
  const int height = base_height + static_cast<int>(extra_lines + lane_room);
  // By the name asked for: `path` is a temporary stand-in.
  Canvas canvas(plot_width, height, KindOf(shown), path);
  canvas.Text(30, 36, data.plugin_name + ":  " + data.input_name + "  \u2192  " + data.output_name, 21, Align::kStart,
              Align::kEnd, true);
  for (std::size_t line = 0; line < settings_lines.size(); ++line)
  {
    canvas.Text(30, 62 + 20 * static_cast<double>(line), settings_lines[line], settings_size, Align::kStart,
                Align::kEnd, false, {0.3, 0.3, 0.3});
  }

  const double top = 120 + extra_lines;
  // The right-hand stack grows with the lanes, while the curve keeps its fixed size.
  const double size = 500 + lane_room;
  const double curve_size = 500;
  // Square, with the same range on both axes, so that the unchanged line runs at 45 degrees.
  const PlotArea curve{90,
                       top,
                       curve_size,
                       curve_size,
                       data.ladder.lowest_db,
                       data.ladder.highest_db,
                       data.ladder.lowest_db,
                       data.ladder.highest_db};
  DrawStaticCurve(canvas, curve, data);

  const double left = 720;
  const double width = plot_width - left - 30;
  // The ranges of 0 to 1 are only fillers; DrawTimeline sets the real ones on its own copies.
  const PlotArea levels{left, top, width, 280, 0, 1, 0, 1};
  std::vector<PlotArea> lane_areas;
  for (std::size_t lane = 0; lane < lanes.size(); ++lane)
  {
    lane_areas.push_back(
      {left, top + 280 + 24 + static_cast<double>(lane) * lane_spacing, width, lane_height, 0, 1, 0, 1});
  }
  const double gain_top = top + 280 + 50 + lane_room;
  // The lanes' room cancels out: 500 less 280 and 50 leaves the gain panel 170 high however many
  // lanes there are.
  const PlotArea gain{left, gain_top, width, top + size - gain_top, 0, 1, 0, 1};
  DrawTimeline(canvas, levels, lane_areas, gain, data, lanes);

  canvas.Finish(shown);
}
} // namespace Varo
