/*
 * Connects the host's view calls to the plug-in: attached opens the plug-in's editor window in the
 * host's parent, removed closes it, and the size is read from the editor at each request. Without
 * an editor no platform type is supported and attaching fails.
 */
#include "products/expander/binding/expander_plug_view.h"

#include "plugin/platform/editor_window.h"
#include "products/expander/binding/expander_vst3_plugin.h"

namespace Varo
{
PlugView::PlugView(Vst3Plugin& plugin) : plugin(Ptr<Vst3Plugin>::share(&plugin)) {}

PlugView::~PlugView()
{
  // The reference to the plug-in is released only after this body, so the plug-in is still alive
  // here.
  plugin->RemoveView(this);
}

Vst::tresult PlugView::isPlatformTypeSupported(Vst::FIDString type)
{
  const bool supported = plugin->Plugin().GetEditor() != nullptr && EditorWindow::IsPlatformType(type);
  return supported ? Vst::kResultTrue : Vst::kResultFalse;
}

Vst::tresult PlugView::attached(void* parent, Vst::FIDString type)
{
  if (plugin->Plugin().GetEditor() == nullptr)
  {
    return Vst::kResultFalse;
  }
  if (isPlatformTypeSupported(type) == Vst::kResultTrue)
  {
    plugin->OpenEditorWindow(parent, Frame());
  }
  return Vst::kResultOk;
}

Vst::tresult PlugView::removed()
{
  plugin->CloseEditorWindow();
  return Vst::kResultOk;
}

std::optional<Vst::ViewRect> PlugView::CurrentSize() const
{
  const Editor* editor = plugin->Plugin().GetEditor();
  if (editor == nullptr)
  {
    return std::nullopt;
  }
  return Vst::ViewRect{0, 0, editor->Width(), editor->Height()};
}

Vst::tresult PlugView::canResize()
{
  return Vst::kResultFalse;
}

Vst::tresult PlugView::checkSizeConstraint(Vst::ViewRect*)
{
  return Vst::kResultFalse;
}
} // namespace Varo
