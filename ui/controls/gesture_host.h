#pragma once

namespace Varo
{
// What an editor's gestures tell the plug-in: edits of its parameters, by the
// editor's number for each (an index or an ID), with values normalised to
// [0, 1], and requests for the host's menu of a parameter at a point of the
// editor.
class GestureHost
{
public:
  virtual void BeginEdit(int parameter) = 0;
  virtual void PerformEdit(int parameter, double normalized) = 0;
  virtual void EndEdit(int parameter) = 0;
  virtual void PopupContextMenu(int parameter, int x, int y) = 0;

protected:
  ~GestureHost() = default;
};
} // namespace Varo
