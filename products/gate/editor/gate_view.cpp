/*
 * Keeps the editor's picture in step with the plug-in and turns mouse input into edits. A tick
 * polls parameter values, drains the level queue and updates the current preset, marking dirty the
 * parts whose content changed. Painting then redraws those parts into the surface. Presses, drags
 * and wheel turns go to the preset menu first and reach the gestures only when the menu does not
 * take them. The layout, the values and the dirty marks are shared by all these steps, so a change
 * of scale replaces the layout and marks everything.
 */
#include "products/gate/editor/gate_view.h"

#include "products/gate/editor/gate_control_painting.h"
#include "products/gate/editor/gate_curve_panel.h"
#include "products/gate/editor/gate_header_painting.h"
#include "products/gate/editor/gate_meters_panel.h"
#include "products/gate/editor/gate_palette.h"
#include "products/gate/editor/gate_preset_painting.h"
#include "products/gate/editor/gate_user_presets.h"

#include "products/gate/parameters/gate_editor_state.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Varo
{
// Members are built in the order the class declares them, so the values, the dirty marks and the
// layout exist before the gestures are given them.
GateView::GateView(GateViewHost& host, const ParameterDisplay& display, const GlyphAtlas& atlas, LevelQueue& levels,
                   int scale_percent)
  : host(host), levels(levels), values(display), layout(NearestScale(scale_percent / 100.0)), painter(atlas),
    gestures(host, values, dirty, layout), presets(display, host.PresetSelection(), GateLayout::preset_menu_rows)
{
  // The surface has no size until this call makes it one.
  LayOut(layout.ScalePercent());
}

// Takes a factor and answers a percentage: 1.5 is looked up as 150.
int GateView::NearestScale(double factor)
{
  return GateEditorState::NearestScale(factor * 100);
}

void GateView::SetScale(int requested)
{
  const int scale = NearestScale(requested / 100.0);
  if (scale == layout.ScalePercent())
  {
    return;
  }
  // A drag started at the old scale must not go on over moved controls. The menu has to close too:
  // a new layout starts with no menu rows, so an open menu would be left without an area.
  gestures.End();
  presets.Close();
  LayOut(scale);
}

void GateView::LayOut(int scale)
{
  layout = GateViewLayout(scale);
  surface = Bitmap(layout.Bounds().Width(), layout.Bounds().Height(), GatePalette::background);
  painter.SetLayout(layout);
  dirty.MarkAll();
}

void GateView::SetParameter(int id, double normalized)
{
  if (values.Take(id, normalized))
  {
    dirty.MarkShowing(id);
  }
}

// The order matters: the preset is compared with values polled in this same tick, and the menu is
// marked last because that depends on which parts the earlier steps made dirty.
void GateView::Tick()
{
  for (int id = 0; id < GateParameterValues::count; ++id)
  {
    // Without a polled value the view keeps what SetParameter last gave it.
    if (const std::optional<double> value = host.ParameterValue(id))
    {
      SetParameter(id, *value);
    }
  }
  TakeLevels();
  FollowPreset();
  CoverWithPresets();
}

void GateView::TakeLevels()
{
  // Kept to compare once the queue is empty, so a state that changes and returns within one batch
  // causes no repaint.
  const GateReadings before = readings;
  LevelFrame frame;
  bool any = false;
  while (levels.Pop(frame))
  {
    any = true;
    if (readings.Take(frame))
    {
      // Must run before the threshold is read below.
      gestures.LearnFinished(frame);
      GatePresetSelection& selection = presets.Selection();
      if (selection.learning)
      {
        // The threshold found by learning becomes the preset's own, so that it does not count as
        // an edit of the preset.
        selection.values[gate_threshold] = values.Normalized(gate_threshold);
        selection.learning = false;
      }
    }
    history.Take(frame);
  }
  // With no new levels, nothing here needs repainting.
  if (!any)
  {
    return;
  }
  readings.Settle();
  dirty.Mark(GateViewLayout::curve_part);
  dirty.Mark(GateViewLayout::history_part);
  dirty.Mark(GateViewLayout::meters_part);
  if (readings.State() != before.State())
  {
    dirty.Mark(GateViewLayout::state_part);
  }
  if (readings.SidechainPresent() != before.SidechainPresent())
  {
    dirty.Mark(GateViewLayout::sidechain_part);
  }
  if (readings.LearnFound() != before.LearnFound() || readings.LearnFloorDb() != before.LearnFloorDb())
  {
    dirty.Mark(GateViewLayout::learn_part);
  }
}

// This and the four queries below build the same panel objects that PaintPart uses, so their
// answers match what is drawn at the current scale.
float GateView::HistoryY(double level_db) const
{
  return GateHistoryPanel(layout, values).Y(level_db);
}

Point GateView::DetectorDot() const
{
  return GateCurvePanel(layout, values).DetectorDot(readings);
}

float GateView::InputMeterTop() const
{
  return GateMetersPanel(layout).InputTop(readings);
}

float GateView::OutputMeterTop() const
{
  return GateMetersPanel(layout).OutputTop(readings);
}

float GateView::ReductionMeterBottom() const
{
  return GateMetersPanel(layout).ReductionBottom(readings);
}

void GateView::OnMouseDown(int x, int y, const MouseModifiers& modifiers)
{
  if (!PressPresets(x, y, modifiers))
  {
    gestures.Press(x, y, modifiers);
  }
}

void GateView::OnMouseDrag(int x, int y, const MouseModifiers& modifiers)
{
  // While the menu is open a drag only moves the highlighted row; no control underneath is
  // changed.
  if (presets.IsOpen())
  {
    OnMouseOver(x, y, modifiers);
    return;
  }
  gestures.Drag(x, y, modifiers);
}

bool GateView::OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  // A second click soon after the first, on the menu, is a click of its own.
  if (!PressPresets(x, y, modifiers))
  {
    gestures.DoubleClick(x, y, modifiers);
  }
  return false;
}

void GateView::OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches)
{
  if (presets.IsOpen())
  {
    if (presets.Scroll(notches))
    {
      // After scrolling, another entry lies under a pointer that has not moved.
      presets.Hover(layout.PresetRowAt(x, y));
      dirty.Mark(GateViewLayout::preset_menu_part);
    }
    // The wheel is taken even when the list cannot scroll further, so it never turns a knob behind
    // the menu.
    return;
  }
  gestures.Wheel(x, y, modifiers, notches);
}

void GateView::OnMouseOver(int x, int y, const MouseModifiers&)
{
  if (presets.IsOpen() && presets.Hover(layout.PresetRowAt(x, y)))
  {
    dirty.Mark(GateViewLayout::preset_menu_part);
  }
}

// Answers true when the press is used up. With the menu closed, only a left press on the button
// is. With it open every press is, and one outside the menu just closes it, even on the button or
// a knob.
bool GateView::PressPresets(int x, int y, const MouseModifiers& modifiers)
{
  if (!presets.IsOpen())
  {
    if (modifiers.right || !layout.PresetButton().Contains(x, y))
    {
      return false;
    }
    OpenPresets();
    return true;
  }
  if (!layout.PresetMenuArea().Contains(x, y))
  {
    ClosePresets();
    return true;
  }
  if (modifiers.right)
  {
    return true;
  }
  const GatePresetChooser::Row row = presets.RowAt(layout.PresetRowAt(x, y));
  if (row.kind == GatePresetChooser::Row::preset)
  {
    ChoosePreset(*row.entry);
    ClosePresets();
  }
  else if (row.kind == GatePresetChooser::Row::save)
  {
    // Saving closes the menu itself, and only on success, so that a failure can be read in it.
    SavePreset();
  }
  return true;
}

void GateView::OpenPresets()
{
  // An edit still in progress is finished before the menu takes over the mouse.
  gestures.End();
  const GateUserPresetPlace place = host.UserPresets();
  presets.Open(ReadUserPresets(place, values.Display()));
  // A name that is its file's, as the menu lists the file afterwards.
  presets.SetSaveName(presets.Menu().SaveName(SafePresetFileName(presets.Selection().name), [&](std::string_view name)
                                              { return UserPresetFileExists(place, name); }));
  ResizePresets();
  dirty.Mark(GateViewLayout::preset_part);
}

void GateView::ClosePresets()
{
  presets.Close();
  layout.SetPresetMenuRows(0);
  // Everything the menu covered shows again.
  dirty.MarkAll();
}

void GateView::ResizePresets()
{
  // Compared before the layout takes the new count. Going from 12 rows to 9 uncovers what lay
  // under the last three, so everything is repainted; a growing menu only needs its own part.
  if (layout.PresetMenuRows() > presets.RowCount())
  {
    dirty.MarkAll();
  }
  layout.SetPresetMenuRows(presets.RowCount());
  dirty.Mark(GateViewLayout::preset_menu_part);
}

void GateView::ChoosePreset(const GatePresetEntry& preset)
{
  // The changes are worked out against the values the view holds now, and go out through the
  // gestures like other edits.
  gestures.Apply(GatePresetMenu::Changes(preset, values.All()));
  presets.Selection() = GatePresetMenu::Select(preset);
  dirty.Mark(GateViewLayout::preset_part);
}

void GateView::SavePreset()
{
  // The controller's values as they are now, which the view may not have
  // polled yet; but a preset never bypasses the plug-in: Bypass is the host's.
  GateNormalizedValues normalized{};
  for (int id = 0; id < GateParameterValues::count; ++id)
  {
    normalized[static_cast<std::size_t>(id)] = host.ParameterValue(id).value_or(values.Normalized(id));
  }
  normalized[gate_bypass] = values.Display().DefaultNormalized(gate_bypass);
  // A reference to the selection that is replaced further down, so the comment text must be built
  // before that.
  const GatePresetSelection& current = presets.Selection();
  const std::string comment =
    "Saved from " + current.name + (GatePresetMenu::Edited(current, normalized) ? " (edited)" : "");
  const std::string name = presets.SaveName();
  // The file also carries the view's current scale as its controller state. An empty answer means
  // it was written.
  const std::string error = WriteUserPreset(host.UserPresets(), name, comment, PlainFrom(values.Display(), normalized),
                                            GateEditorStateBytes(GateEditorState{layout.ScalePercent()}));
  if (!error.empty())
  {
    presets.SetFailure("Not saved: " + error);
    // The failure message can change the number of rows.
    ResizePresets();
    return;
  }
  // The values just written become the ones later edits are measured against.
  presets.Selection() = {name, normalized, true, false};
  dirty.Mark(GateViewLayout::preset_part);
  ClosePresets();
}

void GateView::FollowPreset()
{
  // Done once, on the first tick, when the values have been polled. A preset already chosen,
  // perhaps in an earlier view, is kept.
  if (!preset_guessed)
  {
    preset_guessed = true;
    if (!presets.Selection().chosen)
    {
      presets.Selection() = presets.Menu().Guess(values.All());
    }
    dirty.Mark(GateViewLayout::preset_part);
  }
  // The Program parameter lists the factory bank in the menu's order.
  const std::optional<double> program = host.ParameterValue(gate_program);
  // Only a change between two polled programs counts; the first one is merely remembered, so
  // opening the view does not override the selection. A NaN differs from everything, hence the
  // check before rounding.
  if (program && shown_program && *program != *shown_program && std::isfinite(*program))
  {
    const auto last = static_cast<double>(presets.Menu().FactoryCount() - 1);
    // With 9 factory presets the last index is 8, so 0.5 gives entry 4 and 0.3 gives 2.4, rounded
    // to entry 2.
    const auto index = static_cast<std::size_t>(std::lround(std::clamp(*program, 0.0, 1.0) * last));
    // Only the selection changes here; no edits are sent.
    presets.Selection() = GatePresetMenu::Select(presets.Menu().Entries()[index]);
    dirty.Mark(GateViewLayout::preset_part);
  }
  shown_program = program;
  // Asked after the selection may have changed, so the mark belongs to the preset now shown.
  const bool edited = PresetEdited();
  if (edited != shown_edited)
  {
    shown_edited = edited;
    dirty.Mark(GateViewLayout::preset_part);
  }
}

void GateView::CoverWithPresets()
{
  if (!presets.IsOpen())
  {
    return;
  }
  const Rect menu = layout.PresetMenuArea();
  // The menu is the last part, so this visits all the others. One dirty part beneath it is enough.
  for (int part = 0; part < GateViewLayout::preset_menu_part; ++part)
  {
    if (dirty.IsDirty(part) && layout.PartArea(part).Intersects(menu))
    {
      dirty.Mark(GateViewLayout::preset_menu_part);
      return;
    }
  }
}

void GateView::Paint(const Rect& area)
{
  const Rect painted = area.Intersection(surface.Bounds());
  if (painted.IsEmpty())
  {
    return;
  }
  // Parts may have become dirty since the last tick, through a mouse event for example.
  CoverWithPresets();
  if (dirty.All())
  {
    // Clears the gaps between the parts as well, which no part paints.
    painter.canvas.Target(surface, painted);
    painter.canvas.FillRectangle(painted, GatePalette::background);
  }
  // Ascending order puts the menu on top of the parts it covers.
  for (int part = 0; part < GateViewLayout::part_count; ++part)
  {
    const Rect part_area = layout.PartArea(part);
    if (!dirty.IsDirty(part) || !part_area.Intersects(painted))
    {
      continue;
    }
    painter.canvas.Target(surface, part_area);
    painter.canvas.FillRectangle(part_area, GatePalette::background);
    PaintPart(part);
    // A part only partly inside the area is painted whole but stays dirty:
    // the window copies only the area to the screen.
    if (painted.Intersection(part_area) == part_area)
    {
      dirty.Clean(part);
    }
  }
}

void GateView::PaintPart(int part)
{
  // Relies on the order of the Part values: knobs from 0, then switches, then the title and the
  // rest.
  if (part < GateViewLayout::first_switch)
  {
    const int index = part - GateViewLayout::first_knob;
    const bool held = gestures.HeldKnob() == GateLayout::knobs[static_cast<std::size_t>(index)].id;
    PaintKnob(painter, values, index, held);
    return;
  }
  if (part < GateViewLayout::title_part)
  {
    PaintSwitch(painter, values, part - GateViewLayout::first_switch);
    return;
  }
  switch (part)
  {
  case GateViewLayout::title_part: PaintTitle(painter); break;
  case GateViewLayout::state_part: PaintState(painter, readings); break;
  case GateViewLayout::sidechain_part: PaintSidechain(painter, values, readings); break;
  case GateViewLayout::learn_part: PaintLearn(painter, values, readings); break;
  case GateViewLayout::size_part: PaintSizeMenu(painter); break;
  case GateViewLayout::preset_part: PaintPresetButton(painter, presets, shown_edited); break;
  case GateViewLayout::preset_menu_part: PaintPresetMenu(painter, presets); break;
  case GateViewLayout::curve_part: GateCurvePanel(layout, values).Paint(painter, readings); break;
  case GateViewLayout::history_part:
    GateHistoryPanel(layout, values).Paint(painter, history, gestures.HeldLine());
    break;
  // Only the meters part is left to arrive here.
  default: GateMetersPanel(layout).Paint(painter, readings); break;
  }
}
} // namespace Varo
