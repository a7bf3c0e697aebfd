#include "editor.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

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

// What a control's gesture handler reports through: a value reported outside
// an open edit of its parameter opens one, which ends with the gesture.
class Editor::Gesture final : public EditorHost
{
public:
  explicit Gesture(Editor& editor) : editor(editor) {}
  ~Gesture()
  {
    if (opened)
    {
      editor.EndEdit();
    }
  }
  Gesture(const Gesture&) = delete;
  Gesture& operator=(const Gesture&) = delete;

  void BeginEdit(int index) override { editor.BeginEdit(index); }
  void EndEdit(int) override { editor.EndEdit(); }
  void SetParamFromEditor(int index, double normalized) override
  {
    if (editor.open_edit != index)
    {
      editor.BeginEdit(index);
      opened = true;
    }
    editor.host.SetParamFromEditor(index, normalized);
  }
  void PopupContextMenu(int index, int x, int y) override { editor.host.PopupContextMenu(index, x, y); }

private:
  Editor& editor;
  bool opened = false;
};

void Editor::BeginEdit(int index)
{
  EndEdit();
  host.BeginEdit(index);
  open_edit = index;
}

void Editor::EndEdit()
{
  if (open_edit >= 0)
  {
    host.EndEdit(std::exchange(open_edit, -1));
  }
}

void Editor::DropCapture()
{
  captured = -1;
  EndEdit();
}

void Editor::OnMouseDown(int x, int y, const MouseModifiers& modifiers)
{
  // A press while another is held, such as the right button during a left
  // drag, ends the drag: its knob no longer has the mouse.
  DropCapture();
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
    BeginEdit(control.ParameterIndex());
  }
  control.OnMouseDown(x, y, modifiers);
}

void Editor::OnMouseUp(int x, int y, const MouseModifiers& modifiers)
{
  const int target = captured >= 0 ? captured : ControlUnder(x, y);
  captured = -1;
  if (target >= 0)
  {
    ControlAt(target).OnMouseUp(x, y, modifiers);
  }
  // Only a press begins an edit, so only its release ends one: the release
  // after a right-click or a double-click finds none open.
  EndEdit();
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
  Gesture gesture(*this);
  ControlAt(captured).OnMouseDrag(x, y, dx, dy, modifiers, gesture);
}

bool Editor::OnMouseDoubleClick(int x, int y, const MouseModifiers& modifiers)
{
  DropCapture();
  const int target = ControlUnder(x, y);
  if (target >= 0)
  {
    Gesture gesture(*this);
    ControlAt(target).OnMouseDoubleClick(x, y, modifiers, gesture);
  }
  return false;
}

void Editor::OnMouseWheel(int x, int y, const MouseModifiers& modifiers, int notches)
{
  const int target = captured >= 0 ? captured : ControlUnder(x, y);
  if (target >= 0)
  {
    // Over the knob being dragged the notches join the drag's edit.
    Gesture gesture(*this);
    ControlAt(target).OnMouseWheel(x, y, modifiers, notches, gesture);
  }
}

void Editor::OnCaptureLost()
{
  DropCapture();
}

void Editor::OnMouseOver(int, int, const MouseModifiers&) {}

bool Editor::OnKeyDown(int, int, int) { return false; }
} // namespace Varo
