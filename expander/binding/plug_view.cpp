/*
 * Passes the host's view calls on to the plug-in, which owns the editor window. attached opens
 * that window and removed closes it, while the view itself keeps only the frame and the last size
 * it was told. The host should set the frame before attaching, because attached hands over the one
 * held at that moment.
 */
#include "plug_view.h"

#include "host/editor_window.h"
#include "vst3_plugin.h"

namespace Varo
{
PlugView::PlugView(Vst3Plugin& plugin) : plugin(Ptr<Vst3Plugin>::share(&plugin)) {}

PlugView::~PlugView()
{
  // PopupContextMenu uses the first listed view, so a dying view has to leave the list. The
  // plug-in is still alive here, as members are released after this body.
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
  // An unsupported type opens no window but still answers kResultOk; only a missing editor is
  // refused.
  if (isPlatformTypeSupported(type) == Vst::kResultTrue)
  {
    plugin->OpenEditorWindow(parent, frame.get());
  }
  return Vst::kResultOk;
}

Vst::tresult PlugView::removed()
{
  plugin->CloseEditorWindow();
  return Vst::kResultOk;
}

Vst::tresult PlugView::onWheel(float)
{
  return Vst::kResultFalse;
}

Vst::tresult PlugView::onKeyDown(Vst::char16, Vst::int16, Vst::int16)
{
  return Vst::kResultFalse;
}

Vst::tresult PlugView::onKeyUp(Vst::char16, Vst::int16, Vst::int16)
{
  return Vst::kResultFalse;
}

Vst::tresult PlugView::getSize(Vst::ViewRect* size)
{
  const Editor* editor = plugin->Plugin().GetEditor();
  if (editor == nullptr)
  {
    return Vst::kResultFalse;
  }
  if (size == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  *size = Vst::ViewRect{0, 0, editor->Width(), editor->Height()};
  return Vst::kResultOk;
}

// Only recorded: the window keeps the editor's size.
Vst::tresult PlugView::onSize(Vst::ViewRect* new_size)
{
  if (new_size == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  last_size = *new_size;
  return Vst::kResultOk;
}

Vst::tresult PlugView::onFocus(Vst::TBool)
{
  return Vst::kResultFalse;
}

Vst::tresult PlugView::setFrame(Vst::IPlugFrame* new_frame)
{
  // A frame set while the window is open does not reach it until the next attached.
  frame = Ptr<Vst::IPlugFrame>::share(new_frame);
  return Vst::kResultOk;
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
