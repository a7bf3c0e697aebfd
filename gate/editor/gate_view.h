#pragma once

#include "gate_layout.h"
#include "gate_view_host.h"
#include "level_frame.h"
#include "parameter_display.h"

#include "editor/canvas.h"
#include "editor/glyph_atlas.h"
#include "editor/window_content.h"

#include <array>
#include <optional>
#include <span>
#include <utility>

namespace Varo
{
// VaroGate's editor, independent of any window: its layout at one of the
// offered scales, drawn at that scale with the canvas and the glyph atlas,
// its gestures, and the levels the audio thread sends through `levels`.
//
// Everything runs on the editor's thread. Levels are taken in on each tick;
// only the parts that changed are repainted, and after the first frame at a
// scale nothing allocates.
class GateView final : public WindowContent
{
public:
  // `atlas` must hold the fonts "label", "value" and "title" at every scale.
  GateView(GateViewHost& host, const ParameterDisplay& display, const GlyphAtlas& atlas, LevelQueue& levels,
           int scale_percent);

  static int WidthAt(int scale_percent);
  static int HeightAt(int scale_percent);
  // The offered scale nearest to a factor such as 1.5; 100 % for nonsense.
  static int NearestScale(double factor);

  int ScalePercent() const { return scale_percent; }
  // Lays the view out at an offered scale (others are taken to the nearest)
  // and repaints it whole; the surface takes the new size.
  void SetScale(int scale_percent);

  // Everything is painted on the next paint, as after the window's exposure.
  void Invalidate() { MarkAllDirty(); }

  // A parameter's value as the plug-in has it now; the view shows it.
  void SetParameter(int id, double normalized);
  double Parameter(int id) const;

  // Where a control sits at the current scale, for hosts and tests.
  Rect KnobArea(int id) const;
  Rect SwitchArea(int id) const;
  Rect SizeChoiceArea(int scale_percent) const;
  Rect CurvePlot() const { return curve_plot; }
  Rect HistoryPlot() const { return history_plot; }
  // The height on the history plot of a level in dB.
  float HistoryY(double level_db) const;
  // Where the curve's dot stands: the detector level and the level it comes out at.
  Point DetectorDot() const;
  // The meters' bars as drawn: their tops (levels) and bottom (reduction).
  float InputMeterTop() const;
  float OutputMeterTop() const;
  float ReductionMeterBottom() const;

  // WindowContent
  const Bitmap& Surface() const override { return surface; }
  int FramesPerSecond() const override { return GateLayout::frames_per_second; }
  void Tick() override;
  std::optional<Rect> DirtyArea() const override;
  void Paint(const Rect& area) override;
  void OnMouseDown(int x, int y, const MouseModifiers& modifiers) override;
  void OnMouseUp(int x, int y, const MouseModifiers& modifiers) override;
  void OnMouseDrag(int x, int y, const MouseModifiers& modifiers) override;
  bool OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers) override;
  void OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches) override;
  void OnMouseOver(int x, int y, const MouseModifiers& modifiers) override;
  bool OnKeyDown(int x, int y, int key) override;
  void OnCaptureLost() override;

private:
  static constexpr int knob_count = static_cast<int>(GateLayout::knobs.size());
  static constexpr int switch_count = static_cast<int>(GateLayout::switches.size());
  // The parts repainted on their own, each a rectangle no other part paints.
  enum Part : int
  {
    first_knob = 0,
    first_switch = first_knob + knob_count,
    title_part = first_switch + switch_count,
    state_part,
    sidechain_part,
    learn_part,
    size_part,
    curve_part,
    history_part,
    meters_part,
    part_count
  };
  static constexpr int parameter_count = gate_control_count;
  static constexpr int history_bins = 200;
  static constexpr std::size_t shape_points = 16384;
  static constexpr double bin_seconds = GateLayout::history_seconds / history_bins;

  struct HistoryBin
  {
    float input_db = -100;
    float output_db = -100;
    float gain_reduction_db = 0;
    GateState state = GateState::closed;
  };

  enum class Gesture
  {
    none,
    knob,
    open_line,
    close_line,
  };

  Rect Scaled(const Rect& base) const;
  float Scaled(float base) const { return base * static_cast<float>(scale_percent) / 100.0f; }
  // A line one pixel wide at 100 %, never thinner than a pixel.
  int LineWidth() const;
  Rect PartArea(int part) const;
  void MarkDirty(int part) { dirty[static_cast<std::size_t>(part)] = true; }
  void MarkAllDirty();
  int KnobAt(int x, int y) const;
  int SwitchAt(int x, int y) const;
  // The index of the place holding (x, y), or -1.
  int PlaceAt(std::span<const GateLayout::ControlPlace> places, int x, int y) const;
  // The scaled area of the place for `id`, or an empty one.
  Rect PlaceArea(std::span<const GateLayout::ControlPlace> places, int id) const;
  int SizeChoiceAt(int x, int y) const;
  // Which threshold line a press at height y takes, if any.
  Gesture LineAt(int x, int y) const;
  double Plain(int id) const;
  void TakeFrame(const LevelFrame& frame);
  void CloseBin();
  // Begins an edit, sets the value and ends it at once: clicks, wheel and double-click.
  void EditOnce(int id, double normalized);
  void EndGesture();
  void DragLine(int y);
  void MarkParameterDirty(int id);

  // The gain the static curve gives at `level_db` with the threshold at `threshold_db`.
  double CurveGain(double level_db, double threshold_db) const;
  // Fills curve_levels with the input levels the curve is drawn through,
  // in order; answers how many.
  int CurveLevels(double threshold_db);
  float CurveX(double level_db) const;
  float CurveY(double level_db) const;
  // The heights the meters' bars span, top and bottom.
  std::pair<float, float> MeterSpan() const;
  // The height `share` of the way down the meters' bars.
  float MeterY(double share) const;

  void PaintPart(int part);
  void PaintKnob(int index);
  void PaintSwitch(int index);
  void PaintTitle();
  void PaintState();
  void PaintSidechain();
  void PaintLearn();
  void PaintSizeMenu();
  void PaintCurve();
  void PaintHistory();
  void PaintMeters();
  void PaintPanel(const Rect& area, const char* caption);
  void PaintThresholdLine(float y, float left, float right, Pixel colour, bool dashed);
  // Draws a line's name and the value in `text`, right-aligned.
  void PaintLineLabel(const char* name, float right, float baseline, Pixel colour);

  GateViewHost& host;
  const ParameterDisplay& display;
  const GlyphAtlas& atlas;
  LevelQueue& levels;
  int scale_percent = 100;
  const GlyphFont* label_font = nullptr;
  const GlyphFont* value_font = nullptr;
  const GlyphFont* title_font = nullptr;
  Bitmap surface;
  Canvas canvas;
  Path path;
  std::array<char, 48> text{};
  std::array<double, 40> curve_levels{};
  std::array<bool, part_count> dirty{};
  std::array<double, parameter_count> values{};
  Rect curve_plot;
  Rect history_plot;

  // Levels.
  std::array<HistoryBin, history_bins> history{};
  // The bin after the newest.
  int history_next = 0;
  HistoryBin open_bin;
  double open_bin_seconds = 0;
  bool bin_started = false;
  float detector_db = -100;
  GateState state = GateState::closed;
  bool sidechain_present = false;
  bool learn_found = false;
  float learn_floor_db = -100;
  float input_meter_db = -100;
  float output_meter_db = -100;
  float reduction_meter_db = 0;
  // The Learn count of the last frame, none before the first.
  std::optional<std::uint32_t> learn_count;

  // The gesture in progress, and the parameter whose edit it holds open.
  Gesture gesture = Gesture::none;
  int gesture_id = -1;
  double gesture_value = 0;
  int gesture_y = 0;
};
} // namespace Varo
