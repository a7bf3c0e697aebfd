#pragma once

#include <optional>

namespace Varo
{
// What VaroGate's editor asks of the plug-in and its host. Parameters go by
// their IDs, values normalised to [0, 1]; every PerformEdit comes between a
// BeginEdit and an EndEdit of the same parameter.
class GateViewHost
{
public:
  virtual void BeginEdit(int id) = 0;
  virtual void PerformEdit(int id, double normalized) = 0;
  virtual void EndEdit(int id) = 0;
  // The host's menu for the parameter, at a point of the view.
  virtual void PopupContextMenu(int id, int x, int y) = 0;
  // Asks the host to make the view the size of that scale; the view changes
  // scale once the host has agreed (GateView::SetScale).
  virtual void RequestScale(int scale_percent) = 0;
  // The value the plug-in has now, polled on each tick so the view follows
  // automation and restores; none when the plug-in tells the view itself
  // (GateView::SetParameter).
  virtual std::optional<double> ParameterValue(int id) const = 0;

protected:
  ~GateViewHost() = default;
};
} // namespace Varo
