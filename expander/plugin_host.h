#pragma once

namespace Varo
{
// What the plug-in base reports to the host it is bound to: the gestures and
// edits of its own editor. Parameter indices, normalised values.
class PluginHost
{
public:
  virtual void BeginEdit(int index) = 0;
  virtual void PerformEdit(int index, double normalized) = 0;
  virtual void EndEdit(int index) = 0;
  virtual void PopupContextMenu(int index, int x, int y) = 0;

protected:
  ~PluginHost() = default;
};
} // namespace Varo
