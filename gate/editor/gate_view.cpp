/*
 * Keeps the gate editor's parameter values, meters, level history and mouse gestures, laid out
 * from base positions scaled to the chosen size. Tick pulls parameters from the host and drains
 * the level queue: TakeFrame adds each frame to the history, while the meters take the peaks of
 * the batch. Changes mark parts dirty, and DirtyArea joins those into one rectangle to repaint.
 * Mouse edits travel the other way, to the host. One gesture is open at a time, so the handlers
 * end it or check for it before they begin another edit.
 */
#include "gate_view.h"

#include "gate_palette.h"

#include "dsp/gate_curve.h"

#include <algorithm>
#include <cmath>

namespace Varo
{
namespace
{
// How far down a scale from `top_db` to `bottom_db` a level lies, from 0 to 1.
double ShareDown(double level_db, double top_db, double bottom_db)
{
  // On a scale from 0 down to -60 dB, a level of -15 gives 15 / 60 = 0.25. Levels beyond either
  // end are held there.
  return (top_db - std::clamp(level_db, bottom_db, top_db)) / (top_db - bottom_db);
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
  // Zero is no usable scale, so SetScale cannot return early here and sets up the fonts, surface
  // and plots.
  this->scale_percent = 0;
  SetScale(scale_percent);
}

int GateView::WidthAt(int scale_percent)
{
  // Adding 50 rounds to the nearest pixel: a base width of 333 at 150 percent is 499.5 and becomes
  // 500.
  return (GateLayout::width * scale_percent + 50) / 100;
}

int GateView::HeightAt(int scale_percent)
{
  return (GateLayout::height * scale_percent + 50) / 100;
}

int GateView::NearestScale(double factor)
{
  return GateEditorState::NearestScale(factor * 100);
}

void GateView::SetScale(int requested)
{
  const int scale = NearestScale(requested / 100.0);
  if (scale == scale_percent)
  {
    return;
  }
  // A gesture measures in pixels of the old size, so its edit is closed with the host before the
  // layout changes.
  EndGesture();
  scale_percent = scale;
  label_font = atlas.Font("label", scale);
  value_font = atlas.Font("value", scale);
  title_font = atlas.Font("title", scale);
  surface = Bitmap(WidthAt(scale), HeightAt(scale), GatePalette::background);
  // The largest shapes: the history's line of 200 points and its outline of
  // a quad and a disc per point.
  path.Reserve(shape_points, shape_points / 4);
  canvas.Reserve(shape_points, surface.Width());
  const auto inset = static_cast<int>(std::lround(Scaled(GateLayout::plot_inset)));
  const auto caption = static_cast<int>(std::lround(Scaled(GateLayout::caption_height + 4)));
  const Rect curve = Scaled(GateLayout::curve);
  // The plots lie inside their panels, below the caption. The history gives up a further margin on
  // its left. Mouse hits and level positions are computed from these rectangles, so they have to
  // follow each change of scale.
  curve_plot = {curve.left + inset, curve.top + caption, curve.right - inset, curve.bottom - inset};
  const Rect history_panel = Scaled(GateLayout::history);
  const auto scale_margin = static_cast<int>(std::lround(Scaled(GateLayout::history_scale_margin)));
  history_plot = {history_panel.left + inset + scale_margin, history_panel.top + caption, history_panel.right - inset,
                  history_panel.bottom - inset};
  // The new surface holds nothing but background, so every part has to be drawn again.
  MarkAllDirty();
}

void GateView::SetParameter(int id, double normalized)
{
  // NaN would pass through the clamp below and then differ from every value, so it is turned away
  // here along with infinities and unknown ids.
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
  // Edges are rounded, not widths, so two areas that share an edge in the base layout still share
  // it at every scale.
  const auto scale = [this](int value) { return (value * scale_percent + 50) / 100; };
  return {scale(base.left), scale(base.top), scale(base.right), scale(base.bottom)};
}

Rect GateView::PartArea(int part) const
{
  // Part numbers run from the knobs through the switches to the single panels, and these
  // comparisons depend on that order.
  if (part < first_switch)
  {
    return Scaled(GateLayout::knobs[static_cast<std::size_t>(part - first_knob)].area);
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

Rect GateView::KnobArea(int id) const { return PlaceArea(GateLayout::knobs, id); }

Rect GateView::SwitchArea(int id) const { return PlaceArea(GateLayout::switches, id); }

Rect GateView::PlaceArea(std::span<const GateLayout::ControlPlace> places, int id) const
{
  for (const GateLayout::ControlPlace& place : places)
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
      // Multiplying before dividing spreads the leftover pixels without gaps: five choices over
      // 102 pixels have their edges at 0, 20, 40, 61, 81 and 102.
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
  // CurveGain and DetectorDot read these six, and LineAt places the history's two lines from the
  // threshold and hysteresis, so a change to one concerns both plots.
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
    // An id the host has no value for keeps the one already held.
    if (const std::optional<double> value = host.ParameterValue(id))
    {
      SetParameter(id, *value);
    }
  }
  LevelFrame frame;
  bool any = false;
  // The peaks start at the quiet end, -100 dB for levels and 0 for reduction, which is negative
  // and so is gathered with min.
  float input_peak = -100;
  float output_peak = -100;
  float reduction_peak = 0;
  double seconds = 0;
  const GateState old_state = state;
  const bool old_present = sidechain_present;
  const bool old_found = learn_found;
  const float old_floor = learn_floor_db;
  // The queue is emptied on each tick, so a late tick still passes every frame to the history.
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
  // The time is that of the audio received, not of the clock. After 0.05 seconds a meter at -10 dB
  // may fall by 1, so a new peak of -30 shows -11.
  input_meter_db = std::max(input_peak, input_meter_db - fall);
  output_meter_db = std::max(output_peak, output_meter_db - fall);
  // Reduction falls back upwards, towards 0 and no further: from -12 dB with a new peak of -3,
  // 0.05 seconds later it shows -11.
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
  // The count is empty until the first frame, which only records it, so a Learn that finished
  // before the editor opened is not sent as an edit.
  learn_count = frame.learn_count;
  HistoryBin bin{std::clamp(finite(frame.input_db, -100), -100.0f, 12.0f),
                 std::clamp(finite(frame.output_db, -100), -100.0f, 12.0f),
                 std::clamp(finite(frame.gain_reduction_db, 0), -100.0f, 0.0f), frame.state};
  // Written as a negation so that a NaN rate leaves here too. A frame without a duration updates
  // the readings above but adds nothing to the history.
  if (!(frame.sample_rate > 0) || frame.samples <= 0)
  {
    return;
  }
  // A block longer than the whole history fills it and no more.
  double remaining =
      std::min(frame.samples / static_cast<double>(frame.sample_rate), GateLayout::history_seconds + bin_seconds);
  // Spreads the block over bins of equal length. Were a bin 50 ms long with 30 ms already filled,
  // a block of 100 ms would complete it with 20, fill another with 50 and leave 30 in a third.
  while (remaining > 0)
  {
    if (!bin_started)
    {
      open_bin = bin;
      bin_started = true;
    }
    else
    {
      // A bin keeps the extremes of the blocks that fall into it, so a short peak is not averaged
      // away. For the state, the highest enumerator wins, which makes the order of GateState
      // matter.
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
  // The history is a ring: after the step below, history_next names the slot to be overwritten
  // next, which is the oldest once the ring has filled.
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
      // The single rectangle may also cover clean parts that lie between dirty ones. With nothing
      // dirty the result stays empty.
      area = area ? area->Union(part_area) : part_area;
    }
  }
  return area;
}

double GateView::CurveGain(double level_db, double threshold_db) const
{
  const GateCurve<double> curve(Plain(GateLayout::ratio), Plain(GateLayout::knee), Plain(GateLayout::range),
                                Parameter(GateLayout::mode) > 0.5);
  return curve.gain(level_db, threshold_db);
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
  return static_cast<float>(curve_plot.top +
                            ShareDown(level_db, GateLayout::plot_top_db, GateLayout::plot_bottom_db) *
                                curve_plot.Height());
}

float GateView::HistoryY(double level_db) const
{
  return static_cast<float>(history_plot.top +
                            ShareDown(level_db, GateLayout::plot_top_db, GateLayout::plot_bottom_db) *
                                history_plot.Height());
}

Point GateView::DetectorDot() const
{
  const double threshold = Plain(GateLayout::threshold);
  // A closed gate is measured against the threshold itself, any other state against the lower
  // closing level: with a threshold of -40 dB and a hysteresis of 6, that is -46.
  const double curve_threshold = state == GateState::closed ? threshold : threshold - Plain(GateLayout::hysteresis);
  return {CurveX(detector_db), CurveY(detector_db + CurveGain(detector_db, curve_threshold))};
}

std::pair<float, float> GateView::MeterSpan() const
{
  const Rect area = Scaled(GateLayout::meters);
  // Leaves a margin at the top and bottom of the panel. All three meters are placed within this
  // span, so their ends line up.
  return {static_cast<float>(area.top) + Scaled(24), static_cast<float>(area.bottom) - Scaled(22)};
}

float GateView::MeterY(double share) const
{
  const auto [top, bottom] = MeterSpan();
  return top + static_cast<float>(share) * (bottom - top);
}

float GateView::InputMeterTop() const
{
  return MeterY(ShareDown(static_cast<double>(input_meter_db), GateLayout::meter_top_db, GateLayout::meter_bottom_db));
}

float GateView::OutputMeterTop() const
{
  return MeterY(ShareDown(static_cast<double>(output_meter_db), GateLayout::meter_top_db, GateLayout::meter_bottom_db));
}

float GateView::ReductionMeterBottom() const
{
  // This bar is measured from the top. Both numbers are negative, so the share is positive: -6 dB
  // on a scale ending at -24 gives 0.25.
  return MeterY(std::clamp(static_cast<double>(reduction_meter_db), GateLayout::reduction_bottom_db, 0.0) /
                GateLayout::reduction_bottom_db);
}

int GateView::KnobAt(int x, int y) const { return PlaceAt(GateLayout::knobs, x, y); }

int GateView::SwitchAt(int x, int y) const { return PlaceAt(GateLayout::switches, x, y); }

int GateView::PlaceAt(std::span<const GateLayout::ControlPlace> places, int x, int y) const
{
  for (std::size_t index = 0; index < places.size(); ++index)
  {
    if (Scaled(places[index].area).Contains(x, y))
    {
      return static_cast<int>(index);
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
  // Zero stands for no choice, and OnMouseDown tests for a scale above it.
  return 0;
}

GateView::Gesture GateView::LineAt(int x, int y) const
{
  if (!history_plot.Contains(x, y))
  {
    return Gesture::none;
  }
  const double threshold = Plain(GateLayout::threshold);
  // Only the vertical distance counts, so a line can be grabbed anywhere along the plot's width.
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
  // A complete edit in one call, for changes without a drag. Callers make sure no gesture is open,
  // since edits must not nest. The clamp lets the wheel ask for a value past either end.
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
  // The gesture is cleared before the host is told, so a call back into the view from EndEdit
  // finds none open and cannot end it twice.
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
    if (GateLayout::IsToggle(id))
    {
      EditOnce(id, Parameter(id) > 0.5 ? 0.0 : 1.0);
      return;
    }
    // The entry under the pointer is chosen.
    const Rect area = SwitchArea(id);
    // A step count of 2 means three entries: 50 pixels into a switch 90 wide gives 50 * 3 / 90 =
    // 1, the middle entry, sent as 0.5. The clamp and the lower limits of 1 keep the entry in
    // range and the divisions from zero.
    const int steps = std::max(display.StepCount(id), 1);
    const int entry = std::clamp((x - area.left) * (steps + 1) / std::max(area.Width(), 1), 0, steps);
    EditOnce(id, static_cast<double>(entry) / steps);
    return;
  }
  if (const int scale = SizeChoiceAt(x, y); scale > 0)
  {
    if (!modifiers.right && scale != scale_percent)
    {
      // The view only asks; its own scale stays as it is until SetScale is called.
      host.RequestScale(scale);
    }
    return;
  }
  const Gesture line = LineAt(x, y);
  if (line == Gesture::none)
  {
    return;
  }
  // The closing line has no parameter of its own: it lies at the threshold less the hysteresis, so
  // dragging it edits the hysteresis.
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
  // With the threshold at -40 dB, a closing line dragged to -46 gives a hysteresis of 6. Dragged
  // above the threshold the difference turns negative, and the clamp below keeps the normalised
  // value in range.
  const double plain = gesture == Gesture::open_line ? level : Plain(GateLayout::threshold) - level;
  const double value = std::clamp(display.ToNormalized(gesture_id, plain), 0.0, 1.0);
  if (value != Parameter(gesture_id))
  {
    values[static_cast<std::size_t>(gesture_id)] = value;
    host.PerformEdit(gesture_id, value);
    MarkParameterDirty(gesture_id);
  }
}

void GateView::OnMouseDrag(int, int y, const MouseModifiers& modifiers)
{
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
  // gesture_value stays unrounded, so small movements add up until they reach the next step. With
  // 4 steps, 0.3 is sent as 0.25 and 0.4 as 0.5.
  const double value = steps > 0 ? std::round(gesture_value * steps) / steps : gesture_value;
  // A movement that stays within the same step, or is held at an end, sends the host nothing.
  if (value != Parameter(gesture_id))
  {
    values[static_cast<std::size_t>(gesture_id)] = value;
    host.PerformEdit(gesture_id, value);
    MarkParameterDirty(gesture_id);
  }
}

bool GateView::OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  // The press that came before may have opened a knob gesture, which has to end before EditOnce
  // begins its own edit.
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
  // One notch moves a stepped parameter by exactly one entry, whatever the modifiers. For the
  // others, the factor that lengthens a drag's travel divides the wheel's step.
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
  // Once the capture is gone the release may never arrive, and the host's edit would stay open.
  EndGesture();
}
} // namespace Varo
