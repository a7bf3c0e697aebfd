#pragma once

namespace Varo
{
// What the editor asks of the plug-in. Indices are parameter indices and
// values are normalised to [0, 1]. Every SetParamFromEditor comes between a
// BeginEdit and an EndEdit of its index, one edit at a time, so that a host
// can pass them on as they come.
class EditorHost
{
public:
  virtual void BeginEdit(int index) = 0;
  virtual void EndEdit(int index) = 0;
  virtual void SetParamFromEditor(int index, double normalized) = 0;
  virtual void PopupContextMenu(int index, int x, int y) = 0;

protected:
  ~EditorHost() = default;
};
} // namespace Varo
