#pragma once

#include "plugin/abi/icomponent_handler.h"
#include "plugin/abi/iplug_view.h"
#include "plugin/abi/ptr.h"

namespace Varo
{
// What a plug-in tells its host through the component handler the host gave
// it: the edits of its own editor, requests to read values or the latency
// again, and the host's context menu. Without a handler nothing is told.
class HostEdits
{
public:
  // Takes the host's handler, or none; false when it is the one held already.
  bool Set(Vst::IComponentHandler* handler);
  void Reset() { handler.reset(); }
  const Ptr<Vst::IComponentHandler>& Handler() const { return handler; }

  void BeginEdit(Vst::ParamID id) const;
  void PerformEdit(Vst::ParamID id, double normalized) const;
  void EndEdit(Vst::ParamID id) const;
  // restartComponent with `flags`, when there are any.
  void Restart(Vst::int32 flags) const;
  // The host's menu for parameter `id` over `view` at (x, y).
  void PopupContextMenu(Vst::IPlugView& view, Vst::ParamID id, int x, int y) const;

private:
  Ptr<Vst::IComponentHandler> handler;
};
} // namespace Varo
