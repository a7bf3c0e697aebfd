// The plug-in's side of its editor views: creating them, the one editor
// window they share, and the host's context menu shown for a view.
#include "products/expander/binding/expander_plug_view.h"
#include "products/expander/binding/expander_vst3_plugin.h"

#include "plugin/binding/host_context_menu.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace Varo
{
Vst::IPlugView* Vst3Plugin::createView(Vst::FIDString name)
{
  if (name == nullptr || std::strcmp(name, "editor") != 0)
  {
    return nullptr;
  }
  try
  {
    Ptr<PlugView> view = MakeObject<PlugView>(*this);
    AddView(view.get());
    return view.detach();
  }
  catch (const std::exception&)
  {
    return nullptr;
  }
}

void Vst3Plugin::AddView(Vst::IPlugView* view)
{
  views.push_back(view);
}

void Vst3Plugin::RemoveView(Vst::IPlugView* view)
{
  std::erase(views, view);
}

void Vst3Plugin::OpenEditorWindow(void* parent, Vst::IPlugFrame* frame)
{
  Editor* editor = plugin->GetEditor();
  if (editor == nullptr)
  {
    return;
  }
  Rect placement{0, 0, editor->Width(), editor->Height()};
  if (editor_window)
  {
    placement = editor_window->Placement().value_or(placement);
    editor_window.reset();
  }
  try
  {
    editor_window = EditorWindow::Open(*editor, parent, frame, placement);
  }
  catch (const std::exception&)
  {
    editor_window.reset();
  }
  // The whole editor is painted on the first refresh.
  editor->MarkAllDirty();
}

void Vst3Plugin::CloseEditorWindow()
{
  editor_window.reset();
}

bool Vst3Plugin::EditorWindowOpen() const
{
  return editor_window && editor_window->Placement().has_value();
}

void Vst3Plugin::PopupContextMenu(int index, int x, int y)
{
  if (!views.empty())
  {
    host.PopupContextMenu(*views.front(), static_cast<Vst::ParamID>(index), x, y);
  }
}
} // namespace Varo
