/*
 * Connects the host's plug-in view calls to the gate's editor and its window. attached builds the
 * editor, fills it with current values and then opens the window on it; removed takes them down in
 * the reverse order. Sizes are always those of an offered scale, and scale_percent outlasts the
 * editor, so reopening keeps the size. Edits and menu requests from the editor pass straight on to
 * the client.
 */
#include "products/gate/editor/gate_plug_view.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace Varo
{
namespace
{
// The saved scale, else the desktop's resolution, as a factor to round to
// an offered scale.
double StartingFactor(const GateViewClient& client)
{
  // A saved percentage becomes a factor, 150 giving 1.5, and is still rounded to an offered scale
  // by the constructor.
  const std::optional<int> saved = client.SavedScale();
  return saved ? *saved / 100.0 : EditorWindow::DisplayScale();
}
} // namespace

GatePlugView::GatePlugView(GateViewClient& client, Ptr<Vst::FUnknown> owner)
  : owner(std::move(owner)), client(client), scale_percent(GateView::NearestScale(StartingFactor(client)))
{
}

GatePlugView::~GatePlugView()
{
  // Covers a view destroyed while still attached; after an earlier removal this does nothing.
  removed();
}

Vst::ViewRect GatePlugView::SizeAt(int scale)
{
  return {0, 0, GateView::WidthAt(scale), GateView::HeightAt(scale)};
}

int GatePlugView::ScaleForSize(const Vst::ViewRect& rect)
{
  const std::int64_t width = WidthOf(rect);
  const std::int64_t height = HeightOf(rect);
  int nearest = GateLayout::scales.front();
  std::int64_t best = -1;
  for (const int scale : GateLayout::scales)
  {
    // The distance adds the width and height differences, so a rectangle 10 pixels too wide and 5
    // too tall is 15 away. On a tie the scale listed first wins.
    const std::int64_t distance =
      std::abs(GateView::WidthAt(scale) - width) + std::abs(GateView::HeightAt(scale) - height);
    if (best < 0 || distance < best)
    {
      best = distance;
      nearest = scale;
    }
  }
  return nearest;
}

Vst::tresult GatePlugView::isPlatformTypeSupported(Vst::FIDString type)
{
  const bool supported = client.Atlas() != nullptr && EditorWindow::IsPlatformType(type);
  return supported ? Vst::kResultTrue : Vst::kResultFalse;
}

Vst::tresult GatePlugView::attached(void* parent, Vst::FIDString type)
{
  // A view that already has a window refuses a second one. The type check also ensures that the
  // atlas dereferenced below is not null.
  if (isPlatformTypeSupported(type) != Vst::kResultTrue || window)
  {
    return Vst::kResultFalse;
  }
  try
  {
    editor = std::make_unique<GateView>(static_cast<GateViewHost&>(*this), client.Display(), *client.Atlas(),
                                        client.Levels(), scale_percent);
    // The values go in before the window opens, so its first picture already shows the plug-in's
    // settings.
    for (int id = 0; id < gate_control_count; ++id)
    {
      editor->SetParameter(id, client.ParameterValue(id));
    }
    // Levels from before the editor opened are stale.
    LevelFrame stale;
    while (client.Levels().Pop(stale))
    {
    }
    const Vst::ViewRect size = SizeAt(scale_percent);
    window = EditorWindow::Open(*editor, parent, Frame(), {0, 0, size.right, size.bottom});
  }
  catch (const std::exception&)
  {
    // Exceptions must not reach the host, so a throw ends in the same cleanup as a window that did
    // not open.
    window.reset();
  }
  if (!window)
  {
    editor.reset();
    return Vst::kResultFalse;
  }
  return Vst::kResultOk;
}

Vst::tresult GatePlugView::removed()
{
  if (!editor)
  {
    return Vst::kResultOk;
  }
  // The window goes first: a drag it cuts short still ends its edit.
  window.reset();
  // The window was opened on a reference to the editor, which therefore has to outlive it.
  editor.reset();
  return Vst::kResultOk;
}

Vst::tresult GatePlugView::canResize()
{
  return Vst::kResultTrue;
}

Vst::tresult GatePlugView::checkSizeConstraint(Vst::ViewRect* rect)
{
  if (rect == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  // The host's proposal is replaced by the nearest offered size, which keeps the view's
  // proportions while the user drags.
  const Vst::ViewRect size = SizeAt(ScaleForSize(*rect));
  Resize(*rect, size.right, size.bottom);
  return Vst::kResultTrue;
}

Vst::tresult GatePlugView::setContentScaleFactor(float factor)
{
  if (!std::isfinite(factor) || factor <= 0)
  {
    return Vst::kInvalidArgument;
  }
  RequestScale(GateView::NearestScale(factor));
  return Vst::kResultOk;
}

void GatePlugView::ApplyScale(int scale)
{
  // The editor's own scale is compared too, because it can differ from scale_percent and must then
  // still be brought into line.
  if (scale == scale_percent && (!editor || editor->ScalePercent() == scale))
  {
    return;
  }
  scale_percent = scale;
  if (editor)
  {
    editor->SetScale(scale);
  }
  if (window)
  {
    // The window fits itself to the editor, so the editor must have its new scale first.
    window->FitContent();
  }
}

void GatePlugView::RequestScale(int scale)
{
  if (scale == scale_percent)
  {
    return;
  }
  // Before the view is shown, the host reads the new size from getSize.
  Vst::IPlugFrame* const frame = Frame();
  if (!window || frame == nullptr)
  {
    ApplyScale(scale);
    return;
  }
  Vst::ViewRect size = SizeAt(scale);
  // A refusal leaves the current scale and the saved one as they were.
  if (frame->resizeView(this, &size) != Vst::kResultTrue)
  {
    return;
  }
  // Hosts that resize without calling onSize have agreed all the same.
  ApplyScale(scale);
  // Only a scale the host has accepted for an open window is saved; one applied before opening is
  // not.
  client.SaveScale(scale);
}

std::optional<double> GatePlugView::ParameterValue(int id) const
{
  return client.ParameterValue(id);
}

void GatePlugView::BeginEdit(int id)
{
  client.BeginEdit(id);
}

void GatePlugView::PerformEdit(int id, double normalized)
{
  client.PerformEdit(id, normalized);
}

void GatePlugView::EndEdit(int id)
{
  client.EndEdit(id);
}

void GatePlugView::PopupContextMenu(int id, int x, int y)
{
  client.PopupContextMenu(*this, id, x, y);
}
} // namespace Varo
