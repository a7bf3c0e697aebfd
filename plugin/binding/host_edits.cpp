/*
 * Forwards edits and requests to the one handler held here, and drops them while there is none.
 * BeginEdit, PerformEdit and EndEdit keep no record of open edits, so the caller must pair them
 * for each parameter.
 */
#include "plugin/binding/host_edits.h"

#include "plugin/binding/host_context_menu.h"

namespace Varo
{
bool HostEdits::Set(Vst::IComponentHandler* new_handler)
{
  if (new_handler == handler.get())
  {
    return false;
  }
  // share adds a reference of its own, as the host keeps its own.
  handler = Ptr<Vst::IComponentHandler>::share(new_handler);
  return true;
}

void HostEdits::BeginEdit(Vst::ParamID id) const
{
  if (handler)
  {
    handler->beginEdit(id);
  }
}

void HostEdits::PerformEdit(Vst::ParamID id, double normalized) const
{
  if (handler)
  {
    handler->performEdit(id, normalized);
  }
}

void HostEdits::EndEdit(Vst::ParamID id) const
{
  if (handler)
  {
    handler->endEdit(id);
  }
}

void HostEdits::Restart(Vst::int32 flags) const
{
  if (flags != 0 && handler)
  {
    handler->restartComponent(flags);
  }
}

void HostEdits::PopupContextMenu(Vst::IPlugView& view, Vst::ParamID id, int x, int y) const
{
  PopupHostContextMenu(handler, view, id, x, y);
}
} // namespace Varo
