#pragma once

#include "host/vst3/component_handler.h"
#include "host/vst3/plug_view.h"
#include "host/vst3/ptr.h"

namespace Varo
{
// Shows the host's context menu for parameter `id` over `view` at (x, y), when
// there is a handler and it makes context menus.
void PopupHostContextMenu(const Ptr<Vst::IComponentHandler>& handler, Vst::IPlugView& view, Vst::ParamID id, int x,
                          int y);
} // namespace Varo
