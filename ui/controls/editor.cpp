/*
 * Keeps the controls in paint order, draws them into one surface and sends mouse events to them.
 * Controls are named by their position in the list, which the gesture tracker holds during a drag,
 * so that the drag reaches its control even outside the bounds. Changed values mark controls
 * dirty; DirtyArea then tells what to paint, and Paint draws it and lowers the paint states.
 */
#include "ui/controls/editor.h"

#include <utility>

namespace Varo
{
Editor::Editor(EditorHost& host, int width, int height, int frames_per_second)
  : frames_per_second(frames_per_second), surface(width, height), gestures(host)
{
}

Control& Editor::AttachBackground(std::unique_ptr<Control> control)
{
  // Moves all other controls up one position, so a position kept from before then names another
  // control.
  return **controls.insert(controls.begin(), std::move(control));
}

Control& Editor::AttachControl(std::unique_ptr<Control> control)
{
  return *controls.emplace_back(std::move(control));
}

void Editor::SetParameterFromPlug(int index, double normalized)
{
  // There is no early exit, as several controls may show one parameter.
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
      // Grows to one rectangle around all dirty controls, and stays empty when there are none.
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
  // All controls are marked, also those outside the area, so the area has to cover DirtyArea or a
  // due paint is lost. A changed value that arrives after its control was drawn sets the state to
  // 2, which goes down to 1 here, so the next refresh shows it.
  for (const auto& control : controls)
  {
    control->MarkClean();
  }
}

int Editor::ControlUnder(int x, int y) const
{
  // Goes backwards, as the control painted last lies on top.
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

int Editor::Target(int x, int y) const
{
  const int held = gestures.Held();
  return held >= 0 ? held : ControlUnder(x, y);
}

void Editor::OnMouseDown(int x, int y, const MouseModifiers& modifiers)
{
  const int target = ControlUnder(x, y);
  const int parameter = target >= 0 ? ControlAt(target).ParameterIndex() : GestureTracker::nothing;
  if (gestures.Press(target, parameter, x, y, modifiers))
  {
    ControlAt(target).OnMouseDown(x, y, modifiers);
  }
}

void Editor::OnMouseUp(int x, int y, const MouseModifiers& modifiers)
{
  const int target = Target(x, y);
  if (target >= 0)
  {
    ControlAt(target).OnMouseUp(x, y, modifiers);
  }
  // Only a press begins an edit, so only its release ends one: the release
  // after a right-click or a double-click finds none open.
  gestures.End();
}

void Editor::OnMouseDrag(int x, int y, const MouseModifiers& modifiers)
{
  if (const std::optional<GestureTracker::Movement> movement = gestures.Move(x, y))
  {
    ControlAt(gestures.Held()).OnMouseDrag(x, y, movement->dx, movement->dy, modifiers, gestures);
  }
}

bool Editor::OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  // Ends any edit still open before the double-click makes its own change.
  gestures.End();
  const int target = ControlUnder(x, y);
  if (target >= 0)
  {
    ControlAt(target).OnMouseDoubleClick(x, y, modifiers, gestures);
  }
  return false;
}

void Editor::OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches)
{
  // Over the knob being dragged the notches join the drag's edit.
  const int target = Target(x, y);
  if (target >= 0)
  {
    ControlAt(target).OnMouseWheel(x, y, modifiers, notches, gestures);
  }
}

void Editor::OnCaptureLost()
{
  gestures.End();
}

void Editor::OnMouseOver(int, int, const MouseModifiers&) {}

bool Editor::OnKeyDown(int, int, int)
{
  return false;
}
} // namespace Varo
