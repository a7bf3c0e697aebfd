#include "editor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Varo
{
namespace
{
// The distance between two positions, limited to what an int holds: any two
// ints may come in, and their difference need not fit one.
int Movement(int from, int to)
{
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} - from, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}
} // namespace

Editor::Editor(EditorHost& host, int width, int height, int frames_per_second)
    : host(host), frames_per_second(frames_per_second), surface(width, height)
{
}

Control& Editor::AttachBackground(std::unique_ptr<Control> control)
{
  return **controls.insert(controls.begin(), std::move(control));
}

Control& Editor::AttachControl(std::unique_ptr<Control> control)
{
  return *controls.emplace_back(std::move(control));
}

void Editor::SetParameterFromPlug(int index, double normalized)
{
  for (const auto& control : controls)
  {
    if (control->ParameterIndex() == index)
    {
      control->SetValueFromPlug(normalized);
    }
  }
}

void Editor::MarkAllDirty()
{
  for (const auto& control : controls)
  {
    control->SetDirty();
  }
}

std::optional<Rect> Editor::DirtyArea() const
{
  std::optional<Rect> area;
  for (const auto& control : controls)
  {
    if (control->IsDirty())
    {
      area = area ? area->Union(control->Bounds()) : control->Bounds();
    }
  }
  return area;
}

void Editor::Paint(const Rect& area)
{
  for (const auto& control : controls)
  {
    if (!control->IsHidden() && control->Bounds().Intersects(area))
    {
      control->Draw(surface, area);
    }
  }
  for (const auto& control : controls)
  {
    control->MarkClean();
  }
}

int Editor::ControlUnder(int x, int y) const
{
  for (int position = ControlCount() - 1; position >= 0; --position)
  {
    const Control& control = ControlAt(position);
    if (!control.IsHidden() && !control.IsGreyed() && control.Bounds().Contains(x, y))
    {
      return position;
    }
  }
  return -1;
}

void Editor::OnMouseDown(int x, int y, const MouseModifiers& modifiers)
{
  captured = ControlUnder(x, y);
  if (captured < 0)
  {
    return;
  }
  mouse_x = x;
  mouse_y = y;
  Control& control = ControlAt(captured);
  if (control.HasParameter())
  {
    if (modifiers.right)
    {
      captured = -1;
      host.PopupContextMenu(control.ParameterIndex(), x, y);
      return;
    }
    host.BeginEdit(control.ParameterIndex());
    open_edit = control.ParameterIndex();
  }
  control.OnMouseDown(x, y, modifiers);
}

void Editor::OnMouseUp(int x, int y, const MouseModifiers& modifiers)
{
  const int target = captured >= 0 ? captured : ControlUnder(x, y);
  captured = -1;
  if (target < 0)
  {
    return;
  }
  Control& control = ControlAt(target);
  control.OnMouseUp(x, y, modifiers);
  // Only a gesture that began an edit ends one: the release after a
  // right-click or a double-click would otherwise end an edit never begun.
  if (control.HasParameter() && control.ParameterIndex() == open_edit)
  {
    host.EndEdit(open_edit);
  }
  open_edit = -1;
}

void Editor::OnMouseDrag(int x, int y, const MouseModifiers& modifiers)
{
  if (captured < 0 || (x == mouse_x && y == mouse_y))
  {
    return;
  }
  const int dx = Movement(mouse_x, x);
  const int dy = Movement(mouse_y, y);
  mouse_x = x;
  mouse_y = y;
  ControlAt(captured).OnMouseDrag(x, y, dx, dy, modifiers, host);
}

bool Editor::OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  captured = -1;
  const int target = ControlUnder(x, y);
  if (target >= 0)
  {
    ControlAt(target).OnMouseDoubleClick(x, y, modifiers, host);
  }
  return false;
}

void Editor::OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches)
{
  const int target = captured >= 0 ? captured : ControlUnder(x, y);
  if (target >= 0)
  {
    ControlAt(target).OnMouseWheel(x, y, modifiers, notches, host);
  }
}

void Editor::OnMouseOver(int, int, const MouseModifiers&) {}

bool Editor::OnKeyDown(int, int, int) { return false; }
} // namespace Varo
