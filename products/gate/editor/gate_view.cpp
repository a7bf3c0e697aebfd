#include "products/gate/editor/gate_view.h"

#include "products/gate/editor/gate_control_painting.h"
#include "products/gate/editor/gate_curve_panel.h"
#include "products/gate/editor/gate_header_painting.h"
#include "products/gate/editor/gate_meters_panel.h"
#include "products/gate/editor/gate_palette.h"

#include "products/gate/parameters/gate_editor_state.h"

namespace Varo
{
GateView::GateView(GateViewHost& host, const ParameterDisplay& display, const GlyphAtlas& atlas, LevelQueue& levels,
                   int scale_percent)
  : host(host), levels(levels), values(display), layout(NearestScale(scale_percent / 100.0)), painter(atlas),
    gestures(host, values, dirty, layout)
{
  LayOut(layout.ScalePercent());
}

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
  gestures.End();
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

void GateView::Tick()
{
  for (int id = 0; id < GateParameterValues::count; ++id)
  {
    if (const std::optional<double> value = host.ParameterValue(id))
    {
      SetParameter(id, *value);
    }
  }
  const GateReadings before = readings;
  LevelFrame frame;
  bool any = false;
  while (levels.Pop(frame))
  {
    any = true;
    if (readings.Take(frame))
    {
      gestures.LearnFinished(frame);
    }
    history.Take(frame);
  }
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

bool GateView::OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  gestures.DoubleClick(x, y, modifiers);
  return false;
}

void GateView::OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches)
{
  gestures.Wheel(x, y, modifiers, notches);
}

void GateView::Paint(const Rect& area)
{
  const Rect painted = area.Intersection(surface.Bounds());
  if (painted.IsEmpty())
  {
    return;
  }
  if (dirty.All())
  {
    painter.canvas.Target(surface, painted);
    painter.canvas.FillRectangle(painted, GatePalette::background);
  }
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
  case GateViewLayout::curve_part: GateCurvePanel(layout, values).Paint(painter, readings); break;
  case GateViewLayout::history_part:
    GateHistoryPanel(layout, values).Paint(painter, history, gestures.HeldLine());
    break;
  default: GateMetersPanel(layout).Paint(painter, readings); break;
  }
}
} // namespace Varo
