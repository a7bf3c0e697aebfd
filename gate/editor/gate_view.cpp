#include "gate_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace Varo
{
namespace
{
// Dark and calm: near-black panels, grey captions, near-white values, one
// green for the open gate and the thresholds, amber for hold and warnings,
// a soft red for gain reduction.
constexpr Pixel background = 0xFF14161A;
constexpr Pixel panel = 0xFF1B1E24;
constexpr Pixel panel_edge = 0xFF2A2E36;
constexpr Pixel grid = 0xFF252931;
constexpr Pixel caption_ink = 0xFF8C95A5;
constexpr Pixel value_ink = 0xFFEEF1F5;
constexpr Pixel dim_ink = 0xFF596170;
constexpr Pixel accent = 0xFF45C9A4;
constexpr Pixel hold_colour = 0xFFE9B24C;
constexpr Pixel closed_colour = 0xFF4C5463;
constexpr Pixel reduction_colour = 0xFFE8675B;
constexpr Pixel track = 0xFF2B3038;
constexpr Pixel knob_body = 0xFF2A2E36;
constexpr Pixel button_off = 0xFF23272E;
constexpr Pixel dark_ink = 0xFF0F1114;

constexpr float pi = std::numbers::pi_v<float>;
// Knobs turn through three quarters of a circle, from lower left to lower right.
constexpr float knob_start = 0.75f * pi;
constexpr float knob_sweep = 1.5f * pi;

constexpr Pixel WithAlpha(Pixel colour, std::uint32_t alpha)
{
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

Pixel StateColour(GateState state)
{
  switch (state)
  {
  case GateState::open:
    return accent;
  case GateState::hold:
    return hold_colour;
  case GateState::closed:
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

bool IsToggle(int id)
{
  return id == GateLayout::sidechain_listen || id == GateLayout::learn || id == GateLayout::bypass;
}

// "-43.0 dB" with the C locale's point whatever the host's locale: no printf.
void FormatDecibels(double value, std::span<char> text)
{
  const long tenths = std::lround(std::clamp(value, -999.0, 999.0) * 10);
  const long whole = std::labs(tenths) / 10;
  const long tenth = std::labs(tenths) % 10;
  std::size_t at = 0;
  const auto put = [&](char character)
  {
    if (at + 1 < text.size())
    {
      text[at++] = character;
    }
  };
  if (tenths < 0)
  {
    put('-');
  }
  char digits[4];
  int count = 0;
  long rest = whole;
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

GateView::GateView(GateViewHost& host, const ParameterDisplay& display, const GlyphAtlas& atlas, LevelQueue& levels,
                   int scale_percent)
    : host(host), display(display), atlas(atlas), levels(levels)
{
  for (int id = 0; id < parameter_count; ++id)
  {
    values[static_cast<std::size_t>(id)] = display.DefaultNormalized(id);
  }
  this->scale_percent = 0;
  SetScale(scale_percent);
}

int GateView::WidthAt(int scale_percent)
{
  return (GateLayout::width * scale_percent + 50) / 100;
}

int GateView::HeightAt(int scale_percent)
{
  return (GateLayout::height * scale_percent + 50) / 100;
}

int GateView::NearestScale(double factor)
{
  if (!std::isfinite(factor) || factor <= 0)
  {
    return GateLayout::scales.front();
  }
  int nearest = GateLayout::scales.front();
  for (const int scale : GateLayout::scales)
  {
    if (std::fabs(scale - factor * 100) < std::fabs(nearest - factor * 100))
    {
      nearest = scale;
    }
  }
  return nearest;
}

void GateView::SetScale(int requested)
{
  const int scale = NearestScale(requested / 100.0);
  if (scale == scale_percent)
  {
    return;
  }
  EndGesture();
  scale_percent = scale;
  label_font = atlas.Font("label", scale);
  value_font = atlas.Font("value", scale);
  title_font = atlas.Font("title", scale);
  surface = Bitmap(WidthAt(scale), HeightAt(scale), background);
  // The largest shapes: the history's line of 200 points and its outline of
  // a quad and a disc per point.
  path.Reserve(shape_points, shape_points / 4);
  canvas.Reserve(shape_points, surface.Width());
  const auto inset = static_cast<int>(std::lround(Scaled(GateLayout::plot_inset)));
  const auto caption = static_cast<int>(std::lround(Scaled(GateLayout::caption_height + 4)));
  const Rect curve = Scaled(GateLayout::curve);
  curve_plot = {curve.left + inset, curve.top + caption, curve.right - inset, curve.bottom - inset};
  const Rect history_panel = Scaled(GateLayout::history);
  const auto scale_margin = static_cast<int>(std::lround(Scaled(GateLayout::history_scale_margin)));
  history_plot = {history_panel.left + inset + scale_margin, history_panel.top + caption, history_panel.right - inset,
                  history_panel.bottom - inset};
  MarkAllDirty();
}

void GateView::SetParameter(int id, double normalized)
{
  if (id < 0 || id >= parameter_count || !std::isfinite(normalized))
  {
    return;
  }
  double& value = values[static_cast<std::size_t>(id)];
  const double clamped = std::clamp(normalized, 0.0, 1.0);
  if (value != clamped)
  {
    value = clamped;
    MarkParameterDirty(id);
  }
}

double GateView::Parameter(int id) const
{
  return id >= 0 && id < parameter_count ? values[static_cast<std::size_t>(id)] : 0.0;
}

double GateView::Plain(int id) const
{
  return display.ToPlain(id, Parameter(id));
}

Rect GateView::Scaled(const Rect& base) const
{
  const auto scale = [this](int value) { return (value * scale_percent + 50) / 100; };
  return {scale(base.left), scale(base.top), scale(base.right), scale(base.bottom)};
}

Rect GateView::PartArea(int part) const
{
  if (part < first_switch)
  {
    return Scaled(GateLayout::knobs[static_cast<std::size_t>(part - first_knob)].cell);
  }
  if (part < title_part)
  {
    return Scaled(GateLayout::switches[static_cast<std::size_t>(part - first_switch)].area);
  }
  switch (part)
  {
  case title_part:
    return Scaled(GateLayout::title);
  case state_part:
    return Scaled(GateLayout::state);
  case sidechain_part:
    return Scaled(GateLayout::sidechain_status);
  case learn_part:
    return Scaled(GateLayout::learn_status);
  case size_part:
    return Scaled(GateLayout::size_menu);
  case curve_part:
    return Scaled(GateLayout::curve);
  case history_part:
    return Scaled(GateLayout::history);
  default:
    return Scaled(GateLayout::meters);
  }
}

Rect GateView::KnobArea(int id) const
{
  for (const GateLayout::KnobPlace& place : GateLayout::knobs)
  {
    if (place.id == id)
    {
      return Scaled(place.cell);
    }
  }
  return {};
}

Rect GateView::SwitchArea(int id) const
{
  for (const GateLayout::SwitchPlace& place : GateLayout::switches)
  {
    if (place.id == id)
    {
      return Scaled(place.area);
    }
  }
  return {};
}

Rect GateView::SizeChoiceArea(int scale) const
{
  const Rect choices = Scaled(GateLayout::size_choices);
  const auto count = static_cast<int>(GateLayout::scales.size());
  for (int index = 0; index < count; ++index)
  {
    if (GateLayout::scales[static_cast<std::size_t>(index)] == scale)
    {
      return {choices.left + choices.Width() * index / count, choices.top,
              choices.left + choices.Width() * (index + 1) / count, choices.bottom};
    }
  }
  return {};
}

void GateView::MarkAllDirty()
{
  dirty.fill(true);
}

void GateView::MarkParameterDirty(int id)
{
  for (int index = 0; index < knob_count; ++index)
  {
    if (GateLayout::knobs[static_cast<std::size_t>(index)].id == id)
    {
      MarkDirty(first_knob + index);
    }
  }
  for (int index = 0; index < switch_count; ++index)
  {
    if (GateLayout::switches[static_cast<std::size_t>(index)].id == id)
    {
      MarkDirty(first_switch + index);
    }
  }
  switch (id)
  {
  case GateLayout::threshold:
  case GateLayout::hysteresis:
  case GateLayout::ratio:
  case GateLayout::knee:
  case GateLayout::range:
  case GateLayout::mode:
    MarkDirty(curve_part);
    MarkDirty(history_part);
    break;
  case GateLayout::sidechain:
    MarkDirty(sidechain_part);
    break;
  case GateLayout::learn:
    MarkDirty(learn_part);
    break;
  default:
    break;
  }
}

void GateView::Tick()
{
  for (int id = 0; id < parameter_count; ++id)
  {
    if (const std::optional<double> value = host.ParameterValue(id))
    {
      SetParameter(id, *value);
    }
  }
  LevelFrame frame;
  bool any = false;
  float input_peak = -100;
  float output_peak = -100;
  float reduction_peak = 0;
  double seconds = 0;
  const GateState old_state = state;
  const bool old_present = sidechain_present;
  const bool old_found = learn_found;
  const float old_floor = learn_floor_db;
  while (levels.Pop(frame))
  {
    any = true;
    TakeFrame(frame);
    input_peak = std::max(input_peak, frame.input_db);
    output_peak = std::max(output_peak, frame.output_db);
    reduction_peak = std::min(reduction_peak, frame.gain_reduction_db);
    if (frame.sample_rate > 0 && frame.samples > 0)
    {
      seconds += frame.samples / static_cast<double>(frame.sample_rate);
    }
  }
  if (!any)
  {
    return;
  }
  // Meters rise at once and fall 20 dB a second, so peaks stay readable.
  const auto fall = static_cast<float>(20 * seconds);
  input_meter_db = std::max(input_peak, input_meter_db - fall);
  output_meter_db = std::max(output_peak, output_meter_db - fall);
  reduction_meter_db = std::min(reduction_peak, std::min(0.0f, reduction_meter_db + fall));
  MarkDirty(curve_part);
  MarkDirty(history_part);
  MarkDirty(meters_part);
  if (state != old_state)
  {
    MarkDirty(state_part);
  }
  if (sidechain_present != old_present)
  {
    MarkDirty(sidechain_part);
  }
  if (learn_found != old_found || learn_floor_db != old_floor)
  {
    MarkDirty(learn_part);
  }
}

void GateView::TakeFrame(const LevelFrame& frame)
{
  const auto finite = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
  detector_db = std::clamp(finite(frame.detector_db, -100), -100.0f, 12.0f);
  state = frame.state;
  sidechain_present = frame.sidechain_present;
  learn_found = frame.learn_found;
  learn_floor_db = finite(frame.learn_floor_db, -100);
  // A Learn that finished while the editor is open becomes the user's edit,
  // so the host can undo it: the threshold it set, and Learn back off.
  if (learn_count && *learn_count != frame.learn_count && gesture == Gesture::none)
  {
    if (frame.learn_set && std::isfinite(frame.learn_threshold_db))
    {
      EditOnce(GateLayout::threshold, display.ToNormalized(GateLayout::threshold, frame.learn_threshold_db));
    }
    EditOnce(GateLayout::learn, 0);
  }
  learn_count = frame.learn_count;
  HistoryBin bin{std::clamp(finite(frame.input_db, -100), -100.0f, 12.0f),
                 std::clamp(finite(frame.output_db, -100), -100.0f, 12.0f),
                 std::clamp(finite(frame.gain_reduction_db, 0), -100.0f, 0.0f), frame.state};
  if (!(frame.sample_rate > 0) || frame.samples <= 0)
  {
    return;
  }
  // A block longer than the whole history fills it and no more.
  double remaining =
      std::min(frame.samples / static_cast<double>(frame.sample_rate), GateLayout::history_seconds + bin_seconds);
  while (remaining > 0)
  {
    if (!bin_started)
    {
      open_bin = bin;
      bin_started = true;
    }
    else
    {
      open_bin.input_db = std::max(open_bin.input_db, bin.input_db);
      open_bin.output_db = std::max(open_bin.output_db, bin.output_db);
      open_bin.gain_reduction_db = std::min(open_bin.gain_reduction_db, bin.gain_reduction_db);
      open_bin.state = std::max(open_bin.state, bin.state);
    }
    const double room = bin_seconds - open_bin_seconds;
    if (remaining < room)
    {
      open_bin_seconds += remaining;
      break;
    }
    remaining -= room;
    CloseBin();
  }
}

void GateView::CloseBin()
{
  history[static_cast<std::size_t>(history_next)] = open_bin;
  history_next = (history_next + 1) % history_bins;
  bin_started = false;
  open_bin_seconds = 0;
}

std::optional<Rect> GateView::DirtyArea() const
{
  std::optional<Rect> area;
  if (std::all_of(dirty.begin(), dirty.end(), [](bool part) { return part; }))
  {
    // The gaps between the parts as well.
    return surface.Bounds();
  }
  for (int part = 0; part < part_count; ++part)
  {
    if (dirty[static_cast<std::size_t>(part)])
    {
      const Rect part_area = PartArea(part);
      area = area ? area->Union(part_area) : part_area;
    }
  }
  return area;
}

void GateView::Paint(const Rect& area)
{
  const Rect bounds = surface.Bounds();
  const Rect painted = area.Intersection(bounds);
  if (painted.IsEmpty())
  {
    return;
  }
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
  default:
    PaintMeters();
    break;
  }
}

void GateView::PaintKnob(int index)
{
  const GateLayout::KnobPlace& place = GateLayout::knobs[static_cast<std::size_t>(index)];
  const Rect cell = Scaled(place.cell);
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
  if (std::fabs(to - from) > 0.01f)
  {
    path.Clear();
    path.ArcTo(centre_x, centre_y, radius, std::min(from, to), std::max(from, to));
    canvas.Stroke(path, line, accent, true);
  }
  path.Clear();
  path.AddCircle(centre_x, centre_y, radius - Scaled(5));
  canvas.Fill(path, knob_body);
  path.Clear();
  path.MoveTo(centre_x + std::cos(to) * Scaled(2), centre_y + std::sin(to) * Scaled(2));
  path.LineTo(centre_x + std::cos(to) * (radius - Scaled(6)), centre_y + std::sin(to) * (radius - Scaled(6)));
  canvas.Stroke(path, Scaled(2), value_ink, true);

  display.Format(place.id, value, text);
  const bool held = gesture == Gesture::knob && gesture_id == place.id;
  canvas.DrawText(*value_font, text.data(), centre_x, top + Scaled(GateLayout::knob_value_baseline),
                  held ? accent : value_ink, TextAlign::centre);
}

void GateView::PaintSwitch(int index)
{
  const GateLayout::SwitchPlace& place = GateLayout::switches[static_cast<std::size_t>(index)];
  const Rect area = Scaled(place.area);
  const auto left = static_cast<float>(area.left);
  const auto right = static_cast<float>(area.right);
  const float pill_top = static_cast<float>(area.top) + Scaled(GateLayout::switch_caption + 2);
  const auto pill_bottom = static_cast<float>(area.bottom);
  const float corner = Scaled(4);
  const float baseline = pill_bottom - (pill_bottom - pill_top) / 2 + Scaled(4);
  const double value = Parameter(place.id);
  if (IsToggle(place.id))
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
  canvas.DrawText(*title_font, "Gate", left + title_font->Measure("Varo"), baseline, accent);
}

void GateView::PaintState()
{
  const Rect area = Scaled(GateLayout::state);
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
    const int written = std::snprintf(text.data(), text.size(), "%d%%", scale);
    if (written > 0)
    {
      canvas.DrawText(*label_font, text.data(), static_cast<float>(choice.left + choice.right) / 2,
                      static_cast<float>(choice.bottom) - Scaled(6), chosen ? value_ink : dim_ink, TextAlign::centre);
    }
  }
}

void GateView::PaintPanel(const Rect& area, const char* caption)
{
  const auto edge = static_cast<int>(std::max(1.0f, std::round(Scaled(1))));
  canvas.FillRoundedRectangle(area, Scaled(5), panel_edge);
  canvas.FillRoundedRectangle({area.left + edge, area.top + edge, area.right - edge, area.bottom - edge},
                              Scaled(5) - static_cast<float>(edge), panel);
  canvas.DrawText(*label_font, caption, static_cast<float>(area.left) + Scaled(GateLayout::plot_inset),
                  static_cast<float>(area.top) + Scaled(13), caption_ink);
}

double GateView::CurveGain(double level_db, double threshold_db) const
{
  const double ratio = Plain(GateLayout::ratio);
  const double knee = Plain(GateLayout::knee);
  const double range = Plain(GateLayout::range);
  // Duck mode mirrors the gate's curve around the threshold.
  const double level = Parameter(GateLayout::mode) > 0.5 ? 2 * threshold_db - level_db : level_db;
  const double below = level - threshold_db;
  if (below > knee / 2 || (knee <= 0 && below >= 0))
  {
    return 0;
  }
  if (below < -knee / 2)
  {
    return std::max(range, (ratio - 1) * below);
  }
  const double into = below - knee / 2;
  return std::max(range, -(ratio - 1) * into * into / (2 * knee));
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
  add(GateLayout::plot_bottom_db);
  add(GateLayout::plot_top_db);
  add(2 * threshold_db - GateLayout::plot_bottom_db);
  add(2 * threshold_db - GateLayout::plot_top_db);
  add(GateLayout::plot_bottom_db - range);
  if (ratio > 1)
  {
    add(threshold_db + range / (ratio - 1));
    add((GateLayout::plot_bottom_db + (ratio - 1) * threshold_db) / ratio);
  }
  constexpr int knee_steps = 24;
  for (int step = 0; step <= knee_steps; ++step)
  {
    add(threshold_db - knee / 2 + knee * step / knee_steps);
  }
  std::sort(curve_levels.begin(), curve_levels.begin() + count);
  return static_cast<int>(std::unique(curve_levels.begin(), curve_levels.begin() + count) - curve_levels.begin());
}

float GateView::CurveX(double level_db) const
{
  const double at =
      (std::clamp(level_db, GateLayout::plot_bottom_db, GateLayout::plot_top_db) - GateLayout::plot_bottom_db) /
      (GateLayout::plot_top_db - GateLayout::plot_bottom_db);
  return static_cast<float>(curve_plot.left + at * curve_plot.Width());
}

float GateView::CurveY(double level_db) const
{
  const double at =
      (GateLayout::plot_top_db - std::clamp(level_db, GateLayout::plot_bottom_db, GateLayout::plot_top_db)) /
      (GateLayout::plot_top_db - GateLayout::plot_bottom_db);
  return static_cast<float>(curve_plot.top + at * curve_plot.Height());
}

float GateView::HistoryY(double level_db) const
{
  const double at =
      (GateLayout::plot_top_db - std::clamp(level_db, GateLayout::plot_bottom_db, GateLayout::plot_top_db)) /
      (GateLayout::plot_top_db - GateLayout::plot_bottom_db);
  return static_cast<float>(history_plot.top + at * history_plot.Height());
}

Point GateView::DetectorDot() const
{
  const double threshold = Plain(GateLayout::threshold);
  const double curve_threshold = state == GateState::closed ? threshold : threshold - Plain(GateLayout::hysteresis);
  return {CurveX(detector_db), CurveY(detector_db + CurveGain(detector_db, curve_threshold))};
}

void GateView::PaintCurve()
{
  PaintPanel(Scaled(GateLayout::curve), "Curve");
  const Rect& plot = curve_plot;
  const int line = std::max(1, static_cast<int>(std::lround(Scaled(1))));
  for (int level = -80; level < 0; level += 20)
  {
    const auto x = static_cast<int>(std::lround(CurveX(level)));
    const auto y = static_cast<int>(std::lround(CurveY(level)));
    canvas.FillRectangle({x, plot.top, x + line, plot.bottom}, grid);
    canvas.FillRectangle({plot.left, y, plot.right, y + line}, grid);
  }
  path.Clear();
  path.MoveTo(CurveX(GateLayout::plot_bottom_db), CurveY(GateLayout::plot_bottom_db));
  path.LineTo(CurveX(GateLayout::plot_top_db), CurveY(GateLayout::plot_top_db));
  canvas.Stroke(path, Scaled(1), dim_ink);

  const double threshold = Plain(GateLayout::threshold);
  const double hysteresis = Plain(GateLayout::hysteresis);
  // The open gate's curve (threshold lowered by the hysteresis) faint, the
  // closed one's strong.
  for (int pass = 0; pass < 2; ++pass)
  {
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
      path.LineTo(CurveX(level), CurveY(level + CurveGain(level, curve_threshold)));
    }
    canvas.Stroke(path, pass == 0 ? Scaled(1.25f) : Scaled(2), pass == 0 ? WithAlpha(accent, 0x80) : accent);
  }
  const Point dot = DetectorDot();
  path.Clear();
  path.AddCircle(dot.x, dot.y, Scaled(5));
  canvas.Fill(path, value_ink);
  path.Clear();
  path.AddCircle(dot.x, dot.y, Scaled(3.5f));
  canvas.Fill(path, StateColour(state));
}

void GateView::PaintThresholdLine(float y, float left, float right, Pixel colour, bool dashed)
{
  const int thickness = std::max(1, static_cast<int>(std::lround(Scaled(1))));
  const auto top = static_cast<int>(std::lround(y - static_cast<float>(thickness) / 2));
  const int dash = std::max(2, static_cast<int>(std::lround(Scaled(4))));
  for (auto x = static_cast<int>(left); x < static_cast<int>(right); x += dashed ? 2 * dash : dash)
  {
    canvas.FillRectangle({x, top, std::min(x + dash, static_cast<int>(right)), top + thickness}, colour);
  }
}

void GateView::PaintHistory()
{
  PaintPanel(Scaled(GateLayout::history), "History  4 s");
  const Rect& plot = history_plot;
  const int line = std::max(1, static_cast<int>(std::lround(Scaled(1))));
  for (int level = -80; level < 0; level += 20)
  {
    const auto y = static_cast<int>(std::lround(HistoryY(level)));
    canvas.FillRectangle({plot.left, y, plot.right, y + line}, grid);
  }

  const int width = std::max(plot.Width(), 1);
  const auto bottom = static_cast<float>(plot.bottom);
  const auto top = static_cast<float>(plot.top);
  for (int x = plot.left; x < plot.right; ++x)
  {
    const int bin = (x - plot.left) * history_bins / width;
    const HistoryBin& entry = history[static_cast<std::size_t>((history_next + bin) % history_bins)];
    canvas.FillColumn(x, HistoryY(entry.input_db), bottom, WithAlpha(StateColour(entry.state), 0xA0));
    if (entry.gain_reduction_db < 0)
    {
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
    const float position = (static_cast<float>(x - plot.left) + 0.5f) * history_bins / static_cast<float>(width) - 0.5f;
    const int first = std::clamp(static_cast<int>(std::floor(position)), 0, history_bins - 1);
    const int second = std::min(first + 1, history_bins - 1);
    const float along = std::clamp(position - static_cast<float>(first), 0.0f, 1.0f);
    const float from = HistoryY(history[static_cast<std::size_t>((history_next + first) % history_bins)].output_db);
    const float to = HistoryY(history[static_cast<std::size_t>((history_next + second) % history_bins)].output_db);
    return from + (to - from) * along;
  };
  float previous = output_at(plot.left);
  for (int x = plot.left; x < plot.right; ++x)
  {
    const float here = output_at(x);
    const float next = output_at(x + 1);
    // Halfway to each neighbour, so that the columns join up.
    const float before = (previous + here) / 2;
    const float after = (here + next) / 2;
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
  PaintThresholdLine(open_y, left, right, open_held ? value_ink : accent, false);
  // Each line's name and level at its right end, on a plate that keeps
  // them readable over the levels; the close label goes below its line.
  const float label_right = right - Scaled(4);
  display.Format(GateLayout::threshold, Parameter(GateLayout::threshold), text);
  PaintLineLabel("Open", label_right, open_y - Scaled(5), accent);
  FormatDecibels(closing, text);
  PaintLineLabel("Close", label_right, std::max(close_y + Scaled(14), open_y + Scaled(30)), WithAlpha(accent, 0xD0));
}

void GateView::PaintLineLabel(const char* name, float right, float baseline, Pixel colour)
{
  const float value_width = label_font->Measure(text.data());
  const float name_width = label_font->Measure(name);
  const float gap = Scaled(5);
  path.Clear();
  path.AddRoundedRectangle(right - value_width - gap - name_width - Scaled(5), baseline - Scaled(11), right + Scaled(3),
                           baseline + Scaled(4), Scaled(3));
  canvas.Fill(path, WithAlpha(panel, 0xD8));
  canvas.DrawText(*label_font, text.data(), right, baseline, colour, TextAlign::right);
  canvas.DrawText(*label_font, name, right - value_width - gap, baseline, caption_ink, TextAlign::right);
}

float GateView::InputMeterTop() const
{
  const Rect area = Scaled(GateLayout::meters);
  const float top = static_cast<float>(area.top) + Scaled(24);
  const float bottom = static_cast<float>(area.bottom) - Scaled(22);
  const double at = (GateLayout::meter_top_db - std::clamp(static_cast<double>(input_meter_db),
                                                           GateLayout::meter_bottom_db, GateLayout::meter_top_db)) /
                    (GateLayout::meter_top_db - GateLayout::meter_bottom_db);
  return top + static_cast<float>(at) * (bottom - top);
}

float GateView::OutputMeterTop() const
{
  const Rect area = Scaled(GateLayout::meters);
  const float top = static_cast<float>(area.top) + Scaled(24);
  const float bottom = static_cast<float>(area.bottom) - Scaled(22);
  const double at = (GateLayout::meter_top_db - std::clamp(static_cast<double>(output_meter_db),
                                                           GateLayout::meter_bottom_db, GateLayout::meter_top_db)) /
                    (GateLayout::meter_top_db - GateLayout::meter_bottom_db);
  return top + static_cast<float>(at) * (bottom - top);
}

float GateView::ReductionMeterBottom() const
{
  const Rect area = Scaled(GateLayout::meters);
  const float top = static_cast<float>(area.top) + Scaled(24);
  const float bottom = static_cast<float>(area.bottom) - Scaled(22);
  const double at = std::clamp(static_cast<double>(reduction_meter_db), GateLayout::reduction_bottom_db, 0.0) /
                    GateLayout::reduction_bottom_db;
  return top + static_cast<float>(at) * (bottom - top);
}

void GateView::PaintMeters()
{
  const Rect area = Scaled(GateLayout::meters);
  PaintPanel(area, "");
  const float top = static_cast<float>(area.top) + Scaled(24);
  const float bottom = static_cast<float>(area.bottom) - Scaled(22);
  const float column = static_cast<float>(area.Width()) / 3;
  const auto bar = static_cast<int>(std::lround(Scaled(12)));
  const char* names[] = {"In", "Out", "GR"};
  const float tops[] = {InputMeterTop(), OutputMeterTop(), top};
  const float bottoms[] = {bottom, bottom, ReductionMeterBottom()};
  const float readings[] = {input_meter_db, output_meter_db, reduction_meter_db};
  const double zero_at = GateLayout::meter_top_db / (GateLayout::meter_top_db - GateLayout::meter_bottom_db);
  const float zero_y = top + static_cast<float>(zero_at) * (bottom - top);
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

int GateView::KnobAt(int x, int y) const
{
  for (int index = 0; index < knob_count; ++index)
  {
    if (Scaled(GateLayout::knobs[static_cast<std::size_t>(index)].cell).Contains(x, y))
    {
      return index;
    }
  }
  return -1;
}

int GateView::SwitchAt(int x, int y) const
{
  for (int index = 0; index < switch_count; ++index)
  {
    if (Scaled(GateLayout::switches[static_cast<std::size_t>(index)].area).Contains(x, y))
    {
      return index;
    }
  }
  return -1;
}

int GateView::SizeChoiceAt(int x, int y) const
{
  for (const int scale : GateLayout::scales)
  {
    if (SizeChoiceArea(scale).Contains(x, y))
    {
      return scale;
    }
  }
  return 0;
}

GateView::Gesture GateView::LineAt(int x, int y) const
{
  if (!history_plot.Contains(x, y))
  {
    return Gesture::none;
  }
  const double threshold = Plain(GateLayout::threshold);
  const float open_distance = std::fabs(static_cast<float>(y) - HistoryY(threshold));
  const float close_distance = std::fabs(static_cast<float>(y) - HistoryY(threshold - Plain(GateLayout::hysteresis)));
  const float reach = Scaled(GateLayout::line_grab_distance);
  // Lines on top of each other: the open one, which moves both.
  if (open_distance <= reach && open_distance <= close_distance)
  {
    return Gesture::open_line;
  }
  return close_distance <= reach ? Gesture::close_line : Gesture::none;
}

void GateView::EditOnce(int id, double normalized)
{
  const double value = std::clamp(normalized, 0.0, 1.0);
  host.BeginEdit(id);
  values[static_cast<std::size_t>(id)] = value;
  host.PerformEdit(id, value);
  host.EndEdit(id);
  MarkParameterDirty(id);
}

void GateView::EndGesture()
{
  if (gesture == Gesture::none)
  {
    return;
  }
  const int id = gesture_id;
  gesture = Gesture::none;
  gesture_id = -1;
  host.EndEdit(id);
  MarkParameterDirty(id);
}

void GateView::OnMouseDown(int x, int y, const MouseModifiers& modifiers)
{
  // A press while a gesture is open (its release was lost) ends it first.
  EndGesture();
  if (const int knob = KnobAt(x, y); knob >= 0)
  {
    const int id = GateLayout::knobs[static_cast<std::size_t>(knob)].id;
    if (modifiers.right)
    {
      host.PopupContextMenu(id, x, y);
      return;
    }
    gesture = Gesture::knob;
    gesture_id = id;
    gesture_value = Parameter(id);
    gesture_y = y;
    host.BeginEdit(id);
    MarkParameterDirty(id);
    return;
  }
  if (const int index = SwitchAt(x, y); index >= 0)
  {
    const int id = GateLayout::switches[static_cast<std::size_t>(index)].id;
    if (modifiers.right)
    {
      host.PopupContextMenu(id, x, y);
      return;
    }
    if (IsToggle(id))
    {
      EditOnce(id, Parameter(id) > 0.5 ? 0.0 : 1.0);
      return;
    }
    // The entry under the pointer is chosen.
    const Rect area = SwitchArea(id);
    const int steps = std::max(display.StepCount(id), 1);
    const int entry = std::clamp((x - area.left) * (steps + 1) / std::max(area.Width(), 1), 0, steps);
    EditOnce(id, static_cast<double>(entry) / steps);
    return;
  }
  if (const int scale = SizeChoiceAt(x, y); scale > 0)
  {
    if (!modifiers.right && scale != scale_percent)
    {
      host.RequestScale(scale);
    }
    return;
  }
  const Gesture line = LineAt(x, y);
  if (line == Gesture::none)
  {
    return;
  }
  const int id = line == Gesture::open_line ? GateLayout::threshold : GateLayout::hysteresis;
  if (modifiers.right)
  {
    host.PopupContextMenu(id, x, y);
    return;
  }
  gesture = line;
  gesture_id = id;
  gesture_y = y;
  host.BeginEdit(id);
  MarkParameterDirty(id);
}

void GateView::OnMouseUp(int, int, const MouseModifiers&)
{
  EndGesture();
}

void GateView::DragLine(int y)
{
  const double at =
      std::clamp(static_cast<double>(y - history_plot.top) / std::max(history_plot.Height(), 1), 0.0, 1.0);
  const double level = GateLayout::plot_top_db + at * (GateLayout::plot_bottom_db - GateLayout::plot_top_db);
  const double plain = gesture == Gesture::open_line ? level : Plain(GateLayout::threshold) - level;
  const double value = std::clamp(display.ToNormalized(gesture_id, plain), 0.0, 1.0);
  if (value != Parameter(gesture_id))
  {
    values[static_cast<std::size_t>(gesture_id)] = value;
    host.PerformEdit(gesture_id, value);
    MarkParameterDirty(gesture_id);
  }
}

void GateView::OnMouseDrag(int x, int y, const MouseModifiers& modifiers)
{
  (void)x;
  if (gesture == Gesture::open_line || gesture == Gesture::close_line)
  {
    DragLine(y);
    return;
  }
  if (gesture != Gesture::knob)
  {
    return;
  }
  const double travel =
      Scaled(GateLayout::drag_range) * (modifiers.shift || modifiers.control ? GateLayout::fine_factor : 1.0);
  // Screen rows grow downwards: moving up raises the value.
  gesture_value = std::clamp(gesture_value - (static_cast<double>(y) - gesture_y) / travel, 0.0, 1.0);
  gesture_y = y;
  const int steps = display.StepCount(gesture_id);
  const double value = steps > 0 ? std::round(gesture_value * steps) / steps : gesture_value;
  if (value != Parameter(gesture_id))
  {
    values[static_cast<std::size_t>(gesture_id)] = value;
    host.PerformEdit(gesture_id, value);
    MarkParameterDirty(gesture_id);
  }
}

bool GateView::OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  EndGesture();
  if (const int knob = KnobAt(x, y); knob >= 0 && !modifiers.right)
  {
    const int id = GateLayout::knobs[static_cast<std::size_t>(knob)].id;
    EditOnce(id, display.DefaultNormalized(id));
  }
  return false;
}

void GateView::OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches)
{
  const int knob = KnobAt(x, y);
  // A drag holds its parameter's edit open; the wheel waits until it ends.
  if (knob < 0 || notches == 0 || gesture != Gesture::none)
  {
    return;
  }
  const int id = GateLayout::knobs[static_cast<std::size_t>(knob)].id;
  const int steps = display.StepCount(id);
  const double step =
      steps > 0 ? 1.0 / steps
                : GateLayout::wheel_step / (modifiers.shift || modifiers.control ? GateLayout::fine_factor : 1.0);
  EditOnce(id, Parameter(id) + notches * step);
}

void GateView::OnMouseOver(int, int, const MouseModifiers&) {}

bool GateView::OnKeyDown(int, int, int)
{
  return false;
}

void GateView::OnCaptureLost()
{
  EndGesture();
}
} // namespace Varo
