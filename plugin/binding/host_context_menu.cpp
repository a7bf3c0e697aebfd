/*
 * Asks the host's handler for its context-menu interface and pops up the menu it creates, giving
 * up quietly at the first step that yields nothing.
 */
#include "plugin/binding/host_context_menu.h"

#include "plugin/abi/icontext_menu.h"

namespace Varo
{
void PopupHostContextMenu(const Ptr<Vst::IComponentHandler>& handler, Vst::IPlugView& view, Vst::ParamID id, int x,
                          int y)
{
  if (!handler)
  {
    return;
  }
  const Ptr<Vst::IComponentHandler3> menus = handler.query<Vst::IComponentHandler3>();
  if (!menus)
  {
    return;
  }
  // adopt takes over the reference that createContextMenu returns, so the menu is released on
  // leaving.
  const Ptr<Vst::IContextMenu> menu = Ptr<Vst::IContextMenu>::adopt(menus->createContextMenu(&view, &id));
  if (menu)
  {
    menu->popup(x, y);
  }
}
} // namespace Varo
