#pragma once

#include "plugin/abi/icomponent_handler.h"
#include "plugin/abi/iplug_view.h"
#include "plugin/abi/ptr.h"

namespace Varo
{
// Shows the host's context menu for parameter `id` over `view` at (x, y), when
// there is a handler and it makes context menus.
void PopupHostContextMenu(const Ptr<Vst::IComponentHandler>& handler, Vst::IPlugView& view, Vst::ParamID id, int x,
                          int y);
} // namespace Varo
