#pragma once

#include "products/gate/editor/gate_dirty_parts.h"
#include "products/gate/editor/gate_gestures.h"
#include "products/gate/editor/gate_history.h"
#include "products/gate/editor/gate_layout.h"
#include "products/gate/editor/gate_painter.h"
#include "products/gate/editor/gate_parameter_values.h"
#include "products/gate/editor/gate_preset_chooser.h"
#include "products/gate/editor/gate_readings.h"
#include "products/gate/editor/gate_view_host.h"
#include "products/gate/editor/gate_view_layout.h"
#include "products/gate/editor/level_frame.h"
#include "products/gate/editor/parameter_display.h"

#include "ui/core/glyph_atlas.h"
#include "ui/core/window_content.h"

#include <optional>

namespace Varo
{
// VaroGate's editor, independent of any window: its layout at one of the
// offered scales, drawn at that scale with the canvas and the glyph atlas,
// its gestures, and the levels the audio thread sends through `levels`.
// It puts together the parts that do each: the layout, the values, the
// readings and the history, the gestures, the preset menu, and the painting
// of the controls, the header and the three panels.
//
// Everything runs on the editor's thread. Levels are taken in on each tick;
// only the parts that changed are repainted, and after the first frame at a
// scale nothing allocates. The preset menu reads the user's preset folder
// when it opens and writes into it when it saves, and at no other time.
class GateView final : public WindowContent
{
public:
  // `atlas` must hold the fonts "label", "value" and "title" at every scale.
  GateView(GateViewHost& host, const ParameterDisplay& display, const GlyphAtlas& atlas, LevelQueue& levels,
           int scale_percent);

  static int WidthAt(int scale_percent) { return GateViewLayout::WidthAt(scale_percent); }
  static int HeightAt(int scale_percent) { return GateViewLayout::HeightAt(scale_percent); }
  // The offered scale nearest to a factor such as 1.5; 100 % for nonsense.
  static int NearestScale(double factor);

  int ScalePercent() const { return layout.ScalePercent(); }
  // Lays the view out at an offered scale (others are taken to the nearest)
  // and repaints it whole; the surface takes the new size.
  void SetScale(int scale_percent);

  // Everything is painted on the next paint, as after the window's exposure.
  void Invalidate() { dirty.MarkAll(); }

  // A parameter's value as the plug-in has it now; the view shows it.
  void SetParameter(int id, double normalized);
  double Parameter(int id) const { return values.Normalized(id); }

  // Where a control sits at the current scale, for hosts and tests.
  Rect KnobArea(int id) const { return layout.KnobArea(id); }
  Rect SwitchArea(int id) const { return layout.SwitchArea(id); }
  Rect SizeChoiceArea(int scale_percent) const { return layout.SizeChoiceArea(scale_percent); }
  Rect PresetButton() const { return layout.PresetButton(); }
  // The preset menu's rows while it is open: what each shows and where.
  const GatePresetChooser& Presets() const { return presets; }
  Rect PresetRowArea(int row) const { return layout.PresetRowArea(row); }
  // Whether a value has moved away from the current preset's.
  bool PresetEdited() const { return GatePresetMenu::Edited(presets.Selection(), values.All()); }
  Rect CurvePlot() const { return layout.CurvePlot(); }
  Rect HistoryPlot() const { return layout.HistoryPlot(); }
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
  std::optional<Rect> DirtyArea() const override { return dirty.Area(layout); }
  void Paint(const Rect& area) override;
  void OnMouseDown(int x, int y, const MouseModifiers& modifiers) override;
  void OnMouseUp(int, int, const MouseModifiers&) override { gestures.End(); }
  void OnMouseDrag(int x, int y, const MouseModifiers& modifiers) override;
  bool OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers) override;
  void OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches) override;
  void OnMouseOver(int x, int y, const MouseModifiers& modifiers) override;
  bool OnKeyDown(int, int, int) override { return false; }
  void OnCaptureLost() override { gestures.End(); }

private:
  void LayOut(int scale_percent);
  void TakeLevels();
  void PaintPart(int part);

  // A press the preset menu takes: on its button, or anywhere while it is open.
  bool PressPresets(int x, int y, const MouseModifiers& modifiers);
  void OpenPresets();
  void ClosePresets();
  void ChoosePreset(const GatePresetEntry& preset);
  void SavePreset();
  // The rows the menu shows changed: its area follows.
  void ResizePresets();
  // Parts repainted under the open menu have the menu painted over them.
  void CoverWithPresets();
  // What the header's button shows: the preset guessed from the values when
  // none was chosen, the program the host's own program menu chose, and
  // whether it is edited.
  void FollowPreset();

  GateViewHost& host;
  LevelQueue& levels;
  GateParameterValues values;
  GateViewLayout layout;
  GateDirtyParts dirty;
  GateReadings readings;
  GateHistory history;
  GatePainter painter;
  Bitmap surface;
  GateGestures gestures;
  GatePresetChooser presets;
  bool preset_guessed = false;
  std::optional<double> shown_program;
  bool shown_edited = false;
};
} // namespace Varo
