// How VaroGate's view draws each of its parts.
#include "gate_view.h"

#include "gate_palette.h"

#include "dsp/gate_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace Varo
{
namespace
{
using namespace GatePalette;

// Draws the view's parts that are marked dirty onto the surface: Paint picks them and clears their
// flags, and PaintPart hands each to its own routine. Those routines read the parameter values,
// levels and gesture the view holds and turn them into shapes at the current scale, without
// altering any of these. They share scratch members: `path` is cleared before each new shape, and
// `text` holds one string at a time, so a string must be drawn before the next is formatted. In
// the same way curve_levels is refilled for each curve, so PaintCurve strokes one curve before it
// asks for the next.
constexpr float pi = std::numbers::pi_v<float>;
// Knobs turn through three quarters of a circle, from lower left to lower right.
constexpr float knob_start = 0.75f * pi;
// Angles grow clockwise because y runs downwards: a normalised 0 points to 0.75 pi (lower left),
// 0.5 to 1.5 pi (straight up) and 1 to 2.25 pi (lower right).
constexpr float knob_sweep = 1.5f * pi;

// Replaces the top byte, whatever alpha the colour had before: 0xFF336699 with 0x80 becomes
// 0x80336699.
constexpr Pixel WithAlpha(Pixel colour, std::uint32_t alpha)
{
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// The state lamp, the curve's dot and the history's columns all take their colour from here, so a
// state looks the same in each.
Pixel StateColour(GateState state)
{
  switch (state)
  {
  case GateState::open:
    return accent;
  case GateState::hold:
    return hold_colour;
  case GateState::closed:
    // Closed leaves the switch for the final return, which also answers for a value outside the
    // enumeration.
    break;
  }
  return closed_colour;
}

const char* StateName(GateState state)
{
  switch (state)
  {
  case GateState::open:
    return "Open";
  case GateState::hold:
    return "Hold";
  case GateState::closed:
    break;
  }
  return "Closed";
}

// "-43.0 dB" with the C locale's point whatever the host's locale: no printf.
void FormatDecibels(double value, std::span<char> text)
{
  // Rounding to whole tenths before splitting lets a carry reach the integer part: 9.96 gives 100
  // tenths and reads "10.0 dB". The clamp keeps the integer part to three digits, infinities
  // included.
  const long tenths = std::lround(std::clamp(value, -999.0, 999.0) * 10);
  const long whole = std::labs(tenths) / 10;
  const long tenth = std::labs(tenths) % 10;
  std::size_t at = 0;
  const auto put = [&](char character)
  {
    // One place is always kept back for the terminator, so a short buffer cuts the text off
    // instead of overrunning.
    if (at + 1 < text.size())
    {
      text[at++] = character;
    }
  };
  // The sign is taken from the rounded tenths, so -0.04 reads "0.0 dB" and not "-0.0 dB".
  if (tenths < 0)
  {
    put('-');
  }
  char digits[4];
  int count = 0;
  long rest = whole;
  // Digits come out last first and are put in reverse below: 43 is stored as 3, 4. The body runs
  // at least once, so a whole part of zero still prints its 0.
  do
  {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0 && count < 4);
  while (count > 0)
  {
    put(digits[--count]);
  }
  put('.');
  put(static_cast<char>('0' + tenth));
  put(' ');
  put('d');
  put('B');
  if (!text.empty())
  {
    text[at] = '\0';
  }
}
} // namespace

void GateView::Paint(const Rect& area)
{
  const Rect bounds = surface.Bounds();
  // Clipped to the surface first, so the later test for a part lying wholly inside counts only
  // pixels that exist.
  const Rect painted = area.Intersection(bounds);
  if (painted.IsEmpty())
  {
    return;
  }
  // Must be settled before the loop, which clears the flags. The gaps between parts belong to no
  // part, so this full repaint is the only place where they get their background.
  const bool whole = std::all_of(dirty.begin(), dirty.end(), [](bool part) { return part; });
  if (whole)
  {
    canvas.Target(surface, painted);
    canvas.FillRectangle(painted, background);
  }
  for (int part = 0; part < part_count; ++part)
  {
    const Rect part_area = PartArea(part);
    if (!dirty[static_cast<std::size_t>(part)] || !part_area.Intersects(painted))
    {
      continue;
    }
    canvas.Target(surface, part_area);
    // The part is wiped before it is drawn: translucent colours and moved text would otherwise
    // build up on what the last paint left.
    canvas.FillRectangle(part_area, background);
    PaintPart(part);
    // A part only partly inside the area is painted whole but stays dirty:
    // the window copies only the area to the screen.
    if (painted.Intersection(part_area) == part_area)
    {
      dirty[static_cast<std::size_t>(part)] = false;
    }
  }
}

// Relies on the order of the Part enumeration: knobs first, then switches, then the single parts.
// Subtracting the first of a group gives the index into its layout table, so first_switch + 1 is
// switch 1.
void GateView::PaintPart(int part)
{
  if (part < first_switch)
  {
    PaintKnob(part - first_knob);
    return;
  }
  if (part < title_part)
  {
    PaintSwitch(part - first_switch);
    return;
  }
  switch (part)
  {
  case title_part:
    PaintTitle();
    break;
  case state_part:
    PaintState();
    break;
  case sidechain_part:
    PaintSidechain();
    break;
  case learn_part:
    PaintLearn();
    break;
  case size_part:
    PaintSizeMenu();
    break;
  case curve_part:
    PaintCurve();
    break;
  case history_part:
    PaintHistory();
    break;
  // Stands for meters_part. A part added to the enumeration needs its own case above, or it would
  // be drawn as the meters.
  default:
    PaintMeters();
    break;
  }
}

void GateView::PaintKnob(int index)
{
  const GateLayout::ControlPlace& place = GateLayout::knobs[static_cast<std::size_t>(index)];
  const Rect cell = Scaled(place.area);
  const float centre_x = static_cast<float>(cell.left) + static_cast<float>(cell.Width()) / 2;
  const auto top = static_cast<float>(cell.top);
  const double value = Parameter(place.id);
  canvas.DrawText(*label_font, display.Name(place.id), centre_x, top + Scaled(GateLayout::knob_name_baseline),
                  caption_ink, TextAlign::centre);

  const float centre_y = top + Scaled(GateLayout::knob_centre);
  const float radius = Scaled(GateLayout::knob_radius);
  const float line = Scaled(3);
  path.Clear();
  path.ArcTo(centre_x, centre_y, radius, knob_start, knob_start + knob_sweep);
  canvas.Stroke(path, line, track, true);
  // Output is the one control centred on zero: its arc grows from the top.
  const float from = place.id == GateLayout::output ? knob_start + knob_sweep / 2 : knob_start;
  const float to = knob_start + static_cast<float>(value) * knob_sweep;
  // A knob resting at its arc's origin shows only the track; a lit arc needs more than 0.01
  // radian.
  if (std::fabs(to - from) > 0.01f)
  {
    path.Clear();
    // Output can lie on either side of its origin, so the ends are put in order: at 0.25 the
    // pointer is at 1.125 pi and the arc runs from there up to 1.5 pi.
    path.ArcTo(centre_x, centre_y, radius, std::min(from, to), std::max(from, to));
    canvas.Stroke(path, line, accent, true);
  }
  path.Clear();
  path.AddCircle(centre_x, centre_y, radius - Scaled(5));
  canvas.Fill(path, knob_body);
  path.Clear();
  // The pointer runs along the value's angle from just off the centre to one unit inside the
  // body's rim, whose radius is the arc's less 5.
  path.MoveTo(centre_x + std::cos(to) * Scaled(2), centre_y + std::sin(to) * Scaled(2));
  path.LineTo(centre_x + std::cos(to) * (radius - Scaled(6)), centre_y + std::sin(to) * (radius - Scaled(6)));
  canvas.Stroke(path, Scaled(2), value_ink, true);

  display.Format(place.id, value, text);
  // The value lights up only while this very knob is dragged; a drag of a threshold line is a
  // different gesture and leaves the knob's value in plain ink.
  const bool held = gesture == Gesture::knob && gesture_id == place.id;
  canvas.DrawText(*value_font, text.data(), centre_x, top + Scaled(GateLayout::knob_value_baseline),
                  held ? accent : value_ink, TextAlign::centre);
}

// Draws a toggle as one pill with its name inside, and any other switch as a caption above a row
// of segments, one for each choice. Both start the pill at the same height, so toggles and choices
// line up within cells of equal size.
void GateView::PaintSwitch(int index)
{
  const GateLayout::ControlPlace& place = GateLayout::switches[static_cast<std::size_t>(index)];
  const Rect area = Scaled(place.area);
  const auto left = static_cast<float>(area.left);
  const auto right = static_cast<float>(area.right);
  const float pill_top = static_cast<float>(area.top) + Scaled(GateLayout::switch_caption + 2);
  const auto pill_bottom = static_cast<float>(area.bottom);
  const float corner = Scaled(4);
  // The middle of the pill, lowered by 4 units because text is placed by its baseline.
  const float baseline = pill_bottom - (pill_bottom - pill_top) / 2 + Scaled(4);
  const double value = Parameter(place.id);
  if (GateLayout::IsToggle(place.id))
  {
    const bool on = value > 0.5;
    const Pixel lit = place.id == GateLayout::sidechain_listen ? accent : hold_colour;
    path.Clear();
    path.AddRoundedRectangle(left, pill_top, right, pill_bottom, corner);
    canvas.Fill(path, on ? lit : button_off);
    canvas.DrawText(*label_font, display.Name(place.id), (left + right) / 2, baseline, on ? dark_ink : caption_ink,
                    TextAlign::centre);
    return;
  }
  canvas.DrawText(*label_font, display.Name(place.id), left + Scaled(1), static_cast<float>(area.top) + Scaled(10),
                  caption_ink);
  path.Clear();
  path.AddRoundedRectangle(left, pill_top, right, pill_bottom, corner);
  canvas.Fill(path, button_off);
  // At least one step, since the count divides below. A switch of n steps has n + 1 entries: with
  // 2 steps they stand at 0, 0.5 and 1, and a value of 0.5 picks entry 1.
  const int steps = std::max(display.StepCount(place.id), 1);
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
    // Each entry's wording comes from formatting the normalised value at which it sits, so the
    // segments need no names of their own.
    display.Format(place.id, static_cast<double>(entry) / steps, text);
    canvas.DrawText(*label_font, text.data(), from + segment / 2, baseline, entry == chosen ? dark_ink : caption_ink,
                    TextAlign::centre);
  }
}

void GateView::PaintTitle()
{
  const float baseline = Scaled(24);
  const float left = Scaled(12);
  canvas.DrawText(*title_font, "Varo", left, baseline, value_ink);
  // The second word starts where the measured first one ends, so the two colours read as one name
  // at any scale.
  canvas.DrawText(*title_font, "Gate", left + title_font->Measure("Varo"), baseline, accent);
}

void GateView::PaintState()
{
  const Rect area = Scaled(GateLayout::state);
  // Heights here, as in the two status texts that follow, are counted from the top of the view and
  // not from the area; only the horizontal position follows the layout's rectangle.
  const float centre_y = Scaled(18);
  const float led_x = static_cast<float>(area.left) + Scaled(10);
  path.Clear();
  path.AddCircle(led_x, centre_y, Scaled(4.5f));
  canvas.Fill(path, StateColour(state));
  canvas.DrawText(*value_font, StateName(state), led_x + Scaled(10), Scaled(23), value_ink);
}

void GateView::PaintSidechain()
{
  const Rect area = Scaled(GateLayout::sidechain_status);
  const float baseline = Scaled(23);
  const float left = static_cast<float>(area.left) + Scaled(6);
  canvas.DrawText(*label_font, "Sidechain", left, baseline, caption_ink);
  const float value_left = left + label_font->Measure("Sidechain") + Scaled(6);
  // With the internal source chosen, whether a sidechain signal is present makes no difference, so
  // the flag is looked at only past this point.
  if (Parameter(GateLayout::sidechain) < 0.5)
  {
    canvas.DrawText(*value_font, "Internal", value_left, baseline, value_ink);
    return;
  }
  canvas.DrawText(*value_font, sidechain_present ? "Present" : "Absent", value_left, baseline,
                  sidechain_present ? accent : hold_colour);
}

void GateView::PaintLearn()
{
  const Rect area = Scaled(GateLayout::learn_status);
  const float baseline = Scaled(23);
  const float left = static_cast<float>(area.left) + Scaled(6);
  canvas.DrawText(*label_font, "Floor", left, baseline, caption_ink);
  const float value_left = left + label_font->Measure("Floor") + Scaled(6);
  // Listening takes precedence over a floor found earlier, which shows again once the parameter is
  // off if learn_found still holds.
  if (Parameter(GateLayout::learn) > 0.5)
  {
    canvas.DrawText(*value_font, "Listening...", value_left, baseline, hold_colour);
    return;
  }
  if (!learn_found)
  {
    canvas.DrawText(*value_font, "-", value_left, baseline, dim_ink);
    return;
  }
  // The floor is a measured level in dB and not a normalised parameter, so it goes through
  // FormatDecibels and not through `display`.
  FormatDecibels(learn_floor_db, text);
  canvas.DrawText(*value_font, text.data(), value_left, baseline, value_ink);
}

void GateView::PaintSizeMenu()
{
  for (const int scale : GateLayout::scales)
  {
    const Rect choice = SizeChoiceArea(scale);
    const bool chosen = scale == scale_percent;
    if (chosen)
    {
      path.Clear();
      path.AddRoundedRectangle(static_cast<float>(choice.left) + Scaled(1), static_cast<float>(choice.top),
                               static_cast<float>(choice.right) - Scaled(1), static_cast<float>(choice.bottom),
                               Scaled(4));
      canvas.Fill(path, button_off);
    }
    // An integer has no decimal point, so printf is harmless here whatever the locale.
    const int written = std::snprintf(text.data(), text.size(), "%d%%", scale);
    if (written > 0)
    {
      canvas.DrawText(*label_font, text.data(), static_cast<float>(choice.left + choice.right) / 2,
                      static_cast<float>(choice.bottom) - Scaled(6), chosen ? value_ink : dim_ink, TextAlign::centre);
    }
  }
}

// The rim is the outer rectangle showing around a smaller one laid over it. Taking the rim's width
// off the inner radius keeps the two corners concentric: at 100 % the radii are 5 and 4.
void GateView::PaintPanel(const Rect& area, const char* caption)
{
  const auto edge = static_cast<int>(std::max(1.0f, std::round(Scaled(1))));
  canvas.FillRoundedRectangle(area, Scaled(5), panel_edge);
  canvas.FillRoundedRectangle({area.left + edge, area.top + edge, area.right - edge, area.bottom - edge},
                              Scaled(5) - static_cast<float>(edge), panel);
  canvas.DrawText(*label_font, caption, static_cast<float>(area.left) + Scaled(GateLayout::plot_inset),
                  static_cast<float>(area.top) + Scaled(13), caption_ink);
}

int GateView::CurveLevels(double threshold_db)
{
  // The curve is straight but for its knee: its corners, where it meets the
  // plot's floor, and steps through the knee are all it needs.
  const double ratio = Plain(GateLayout::ratio);
  const double knee = Plain(GateLayout::knee);
  const double range = Plain(GateLayout::range);
  const bool duck = Parameter(GateLayout::mode) > 0.5;
  int count = 0;
  const auto add = [&](double level)
  {
    // In duck mode the curve is the gate's mirrored around the threshold.
    const double placed = duck ? 2 * threshold_db - level : level;
    if (count < static_cast<int>(curve_levels.size()) && std::isfinite(placed))
    {
      curve_levels[static_cast<std::size_t>(count++)] =
          std::clamp(placed, GateLayout::plot_bottom_db, GateLayout::plot_top_db);
    }
  };
  // The first two are the plot's ends for a gate; the next two are the same ends for a ducker,
  // since mirroring them twice gives them back. In the other mode each pair merely adds points
  // that lie on the curve anyway.
  add(GateLayout::plot_bottom_db);
  add(GateLayout::plot_top_db);
  add(2 * threshold_db - GateLayout::plot_bottom_db);
  add(2 * threshold_db - GateLayout::plot_top_db);
  // The input that comes out on the plot's floor at full range: with a range of -30 it is 30 dB
  // above the floor.
  add(GateLayout::plot_bottom_db - range);
  // A ratio of 1 would divide by zero below.
  if (ratio > 1)
  {
    const GateCurve<double> curve(ratio, knee, range, false);
    add(threshold_db - curve.depth_to_range());
    // Where the straight part beyond the knee leaves the plot.
    add(threshold_db - knee / 2 + GateLayout::plot_bottom_db / (ratio - 1));
  }
  // The knee lies wholly below the threshold (above it for a ducker, as `add` mirrors).
  constexpr int knee_steps = 24;
  // Includes both ends of the knee, 25 points in all; with the 7 above that makes 32, within the
  // 40 places of curve_levels. More corners or steps must keep to that size, as `add` drops what
  // does not fit. A knee of 0 puts all 25 on the threshold.
  for (int step = 0; step <= knee_steps; ++step)
  {
    add(threshold_db - knee + knee * step / knee_steps);
  }
  // Corners are added out of order, and mirroring reverses the knee, while the path must run from
  // left to right. Clamping also piles points up at the plot's ends; unique removes the repeats,
  // and entries past the returned count are leftovers.
  std::sort(curve_levels.begin(), curve_levels.begin() + count);
  return static_cast<int>(std::unique(curve_levels.begin(), curve_levels.begin() + count) - curve_levels.begin());
}

int GateView::LineWidth() const
{
  // Rounded to whole pixels: 1 at 125 %, 2 at 150 %.
  return std::max(1, static_cast<int>(std::lround(Scaled(1))));
}

void GateView::PaintCurve()
{
  PaintPanel(Scaled(GateLayout::curve), "Curve");
  const Rect& plot = curve_plot;
  const int line = LineWidth();
  for (int level = -80; level < 0; level += 20)
  {
    const auto x = static_cast<int>(std::lround(CurveX(level)));
    const auto y = static_cast<int>(std::lround(CurveY(level)));
    canvas.FillRectangle({x, plot.top, x + line, plot.bottom}, grid);
    canvas.FillRectangle({plot.left, y, plot.right, y + line}, grid);
  }
  path.Clear();
  // The diagonal where output equals input, against which the curve's gain can be read.
  path.MoveTo(CurveX(GateLayout::plot_bottom_db), CurveY(GateLayout::plot_bottom_db));
  path.LineTo(CurveX(GateLayout::plot_top_db), CurveY(GateLayout::plot_top_db));
  canvas.Stroke(path, Scaled(1), dim_ink);

  const double threshold = Plain(GateLayout::threshold);
  const double hysteresis = Plain(GateLayout::hysteresis);
  // The open gate's curve (threshold lowered by the hysteresis) faint, the
  // closed one's strong.
  for (int pass = 0; pass < 2; ++pass)
  {
    // With a threshold of -40 and a hysteresis of 6 the faint curve is drawn for -46. It comes
    // first so that the strong one lies on top; without hysteresis the two would coincide, and it
    // is left out.
    const double curve_threshold = pass == 0 ? threshold - hysteresis : threshold;
    if (pass == 0 && hysteresis <= 0)
    {
      continue;
    }
    path.Clear();
    const int count = CurveLevels(curve_threshold);
    for (int point = 0; point < count; ++point)
    {
      const double level = curve_levels[static_cast<std::size_t>(point)];
      // The curve gives a gain, so the height plotted is the input level plus that gain.
      path.LineTo(CurveX(level), CurveY(level + CurveGain(level, curve_threshold)));
    }
    canvas.Stroke(path, pass == 0 ? Scaled(1.25f) : Scaled(2), pass == 0 ? WithAlpha(accent, 0x80) : accent);
  }
  const Point dot = DetectorDot();
  path.Clear();
  // The larger disc is covered by the smaller one but for a ring of 1.5 units, which sets the dot
  // off from a curve of the same colour.
  path.AddCircle(dot.x, dot.y, Scaled(5));
  canvas.Fill(path, value_ink);
  path.Clear();
  path.AddCircle(dot.x, dot.y, Scaled(3.5f));
  canvas.Fill(path, StateColour(state));
}

void GateView::PaintThresholdLine(float y, float left, float right, Pixel colour, bool dashed)
{
  const int thickness = LineWidth();
  const auto top = static_cast<int>(std::lround(y - static_cast<float>(thickness) / 2));
  const int dash = std::max(2, static_cast<int>(std::lround(Scaled(4))));
  // Dashed lines step two dashes and so leave a gap as long as each dash; solid ones step one, so
  // the pieces join. At 100 % that is 4 pixels drawn in every 8. The last piece is cut at the
  // right edge.
  for (auto x = static_cast<int>(left); x < static_cast<int>(right); x += dashed ? 2 * dash : dash)
  {
    canvas.FillRectangle({x, top, std::min(x + dash, static_cast<int>(right)), top + thickness}, colour);
  }
}

void GateView::PaintHistory()
{
  PaintPanel(Scaled(GateLayout::history), "History  4 s");
  const Rect& plot = history_plot;
  const int line = LineWidth();
  for (int level = -80; level < 0; level += 20)
  {
    const auto y = static_cast<int>(std::lround(HistoryY(level)));
    canvas.FillRectangle({plot.left, y, plot.right, y + line}, grid);
  }

  // Never zero, because the first output_at call below divides by it even when the plot has no
  // columns.
  const int width = std::max(plot.Width(), 1);
  const auto bottom = static_cast<float>(plot.bottom);
  const auto top = static_cast<float>(plot.top);
  for (int x = plot.left; x < plot.right; ++x)
  {
    const int bin = (x - plot.left) * history_bins / width;
    // history_next is the slot to be written next, hence the oldest, so the left edge shows the
    // oldest bin and the right edge the newest. In a plot 300 pixels wide, column 150 shows bin
    // 100 counted from there.
    const HistoryBin& entry = history[static_cast<std::size_t>((history_next + bin) % history_bins)];
    canvas.FillColumn(x, HistoryY(entry.input_db), bottom, WithAlpha(StateColour(entry.state), 0xA0));
    if (entry.gain_reduction_db < 0)
    {
      // Reduction hangs from the top on the plot's own dB scale: one of half the plotted span
      // reaches halfway down.
      const auto depth =
          static_cast<float>(-entry.gain_reduction_db / (GateLayout::plot_top_db - GateLayout::plot_bottom_db));
      canvas.FillColumn(x, top, top + depth * static_cast<float>(plot.Height()), WithAlpha(reduction_colour, 0x70));
    }
  }
  // The scale's levels in the margin at the left.
  for (int level = -80; level < 0; level += 20)
  {
    std::snprintf(text.data(), text.size(), "%d", level);
    canvas.DrawText(*label_font, text.data(), static_cast<float>(plot.left) - Scaled(4), HistoryY(level) + Scaled(4),
                    dim_ink, TextAlign::right);
  }
  // The output as a line drawn column by column, as thick as a stroke.
  const float half_line = Scaled(0.75f);
  const Pixel output_ink = WithAlpha(value_ink, 0xD0);
  // Between the centres of the bins the line runs straight.
  const auto output_at = [&](int x)
  {
    // Column and bin are both taken at their centres. At 400 pixels for 200 bins, column 2 lies at
    // 2.5 / 2 - 0.5 = 0.75, three quarters of the way from bin 0 to bin 1. Column 0 gives -0.25,
    // which the clamps hold at bin 0.
    const float position = (static_cast<float>(x - plot.left) + 0.5f) * history_bins / static_cast<float>(width) - 0.5f;
    const int first = std::clamp(static_cast<int>(std::floor(position)), 0, history_bins - 1);
    const int second = std::min(first + 1, history_bins - 1);
    const float along = std::clamp(position - static_cast<float>(first), 0.0f, 1.0f);
    const float from = HistoryY(history[static_cast<std::size_t>((history_next + first) % history_bins)].output_db);
    const float to = HistoryY(history[static_cast<std::size_t>((history_next + second) % history_bins)].output_db);
    return from + (to - from) * along;
  };
  // The first column has no left neighbour, so it starts from its own height.
  float previous = output_at(plot.left);
  for (int x = plot.left; x < plot.right; ++x)
  {
    const float here = output_at(x);
    const float next = output_at(x + 1);
    // Halfway to each neighbour, so that the columns join up.
    const float before = (previous + here) / 2;
    const float after = (here + next) / 2;
    // Spanning the halfway heights leaves no holes on steep slopes: with neighbours at 100 and 140
    // and this column at 110, it covers 105 to 125, plus half the stroke at each end.
    canvas.FillColumn(x, std::min({before, here, after}) - half_line, std::max({before, here, after}) + half_line,
                      output_ink);
    previous = here;
  }

  const double threshold = Plain(GateLayout::threshold);
  const double closing = threshold - Plain(GateLayout::hysteresis);
  const float open_y = HistoryY(threshold);
  const float close_y = HistoryY(closing);
  const auto left = static_cast<float>(plot.left);
  const auto right = static_cast<float>(plot.right);
  const bool open_held = gesture == Gesture::open_line;
  const bool close_held = gesture == Gesture::close_line;
  PaintThresholdLine(close_y, left, right, close_held ? value_ink : WithAlpha(accent, 0xB0), true);
  // Drawn after the closing line, so the solid line wins where the two meet at zero hysteresis.
  PaintThresholdLine(open_y, left, right, open_held ? value_ink : accent, false);
  // Each line's name and level at its right end, on a plate that keeps
  // them readable over the levels; the close label goes below its line.
  const float label_right = right - Scaled(4);
  display.Format(GateLayout::threshold, Parameter(GateLayout::threshold), text);
  PaintLineLabel("Open", label_right, open_y - Scaled(5), accent);
  // The closing level is derived from two parameters, so there is no single normalised value for
  // `display` to format.
  FormatDecibels(closing, text);
  // Kept at least 30 units below the opening line so that the two plates do not overlap when the
  // lines are close. At 100 %, with the lines at 100 and 106, the baseline is 130 and not 120.
  PaintLineLabel("Close", label_right, std::max(close_y + Scaled(14), open_y + Scaled(30)), WithAlpha(accent, 0xD0));
}

void GateView::PaintLineLabel(const char* name, float right, float baseline, Pixel colour)
{
  const float value_width = label_font->Measure(text.data());
  const float name_width = label_font->Measure(name);
  const float gap = Scaled(5);
  path.Clear();
  // Laid out from the right: with a value 40 wide, a name 25 wide and a gap of 5, the name ends 45
  // left of `right` and the plate begins 75 left of it.
  path.AddRoundedRectangle(right - value_width - gap - name_width - Scaled(5), baseline - Scaled(11), right + Scaled(3),
                           baseline + Scaled(4), Scaled(3));
  canvas.Fill(path, WithAlpha(panel, 0xD8));
  canvas.DrawText(*label_font, text.data(), right, baseline, colour, TextAlign::right);
  canvas.DrawText(*label_font, name, right - value_width - gap, baseline, caption_ink, TextAlign::right);
}

void GateView::PaintMeters()
{
  const Rect area = Scaled(GateLayout::meters);
  PaintPanel(area, "");
  const auto [top, bottom] = MeterSpan();
  const float column = static_cast<float>(area.Width()) / 3;
  const auto bar = static_cast<int>(std::lround(Scaled(12)));
  const char* names[] = {"In", "Out", "GR"};
  // The level bars stand on the bottom with a moving top; the reduction bar hangs from the top
  // with a moving bottom. Index 2 is the reduction in each of these arrays.
  const float tops[] = {InputMeterTop(), OutputMeterTop(), top};
  const float bottoms[] = {bottom, bottom, ReductionMeterBottom()};
  const float readings[] = {input_meter_db, output_meter_db, reduction_meter_db};
  // How far down the bar 0 dB lies, as a share of its height: a scale from 6 down to -60 would
  // give 6 / 66, about 0.09.
  const double zero_at = GateLayout::meter_top_db / (GateLayout::meter_top_db - GateLayout::meter_bottom_db);
  const float zero_y = MeterY(zero_at);
  for (int meter = 0; meter < 3; ++meter)
  {
    const float centre = static_cast<float>(area.left) + column * (static_cast<float>(meter) + 0.5f);
    const auto left = static_cast<int>(std::lround(centre)) - bar / 2;
    canvas.DrawText(*label_font, names[meter], centre, static_cast<float>(area.top) + Scaled(15), caption_ink,
                    TextAlign::centre);
    canvas.FillRectangle({left, static_cast<int>(top), left + bar, static_cast<int>(bottom)}, track);
    const bool reduction = meter == 2;
    for (int x = left; x < left + bar; ++x)
    {
      if (reduction)
      {
        canvas.FillColumn(x, tops[meter], bottoms[meter], reduction_colour);
        continue;
      }
      // Above 0 dB the bar turns red.
      canvas.FillColumn(x, std::max(tops[meter], zero_y), bottoms[meter], accent);
      canvas.FillColumn(x, tops[meter], zero_y, reduction_colour);
    }
    if (!reduction)
    {
      canvas.FillRectangle({left - static_cast<int>(Scaled(3)), static_cast<int>(zero_y),
                            left + bar + static_cast<int>(Scaled(3)), static_cast<int>(zero_y) + std::max(1, bar / 12)},
                           dim_ink);
    }
    // From here down the reading would round to -100.0 or less, the level the meters start from,
    // and it shows as silence. Reduction is a gain and not a level, so it is never shown this way.
    const bool silent = !reduction && readings[meter] <= -99.95f;
    if (silent)
    {
      std::snprintf(text.data(), text.size(), "-inf");
    }
    else
    {
      FormatDecibels(readings[meter], text);
      // The meters read without the unit; the panel is narrow.
      if (char* unit = std::strstr(text.data(), " dB"))
      {
        *unit = '\0';
      }
    }
    canvas.DrawText(*label_font, text.data(), centre, static_cast<float>(area.bottom) - Scaled(8), value_ink,
                    TextAlign::centre);
  }
}

} // namespace Varo
