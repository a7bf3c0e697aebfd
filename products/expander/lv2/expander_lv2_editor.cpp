/*
 * Runs the expander's own editor inside an LV2 UI, around a model that belongs to this object.
 * Host values enter through Show, which stores them in the model and passes them to the editor.
 * Knob gestures come back through BeginEdit, PerformEdit and EndEdit, and leave as touches and
 * writes on the LV2 host. Values cross that border plain, and the parameter index serves as the
 * host's id.
 */
#include "products/expander/lv2/expander_lv2_editor.h"

#include "plugin/platform/module_resources.h"

#include <exception>

namespace Varo
{
ExpanderLv2Editor::ExpanderLv2Editor(Lv2EditorHost& host)
  : host(host), model(std::make_unique<VaroExpander>(ModuleResources()))
{
  model->SetHost(this);
  // Fetches each value from the host now, so that the editor opens on the host's settings and not
  // on the defaults.
  for (int index = 0; index < model->ParameterCount(); ++index)
  {
    Show(static_cast<std::uint32_t>(index));
  }
}

ExpanderLv2Editor::~ExpanderLv2Editor()
{
  window.reset();
  // The model must not keep a pointer to this object, which is its host, while the members are
  // being destroyed.
  model->SetHost(nullptr);
}

bool ExpanderLv2Editor::Open(void* parent, Vst::IPlugFrame& frame)
{
  Editor* editor = model->GetEditor();
  if (editor == nullptr)
  {
    return false;
  }
  try
  {
    window = EditorWindow::Open(*editor, parent, &frame, {0, 0, editor->Width(), editor->Height()});
  }
  catch (const std::exception&)
  {
    // A window that fails to open becomes a false result, so no exception reaches the caller.
    window.reset();
  }
  // The whole editor is painted on the first refresh.
  editor->MarkAllDirty();
  return window != nullptr;
}

Vst::ViewRect ExpanderLv2Editor::Size() const
{
  const Editor* editor = model->GetEditor();
  return editor != nullptr ? Vst::ViewRect{0, 0, editor->Width(), editor->Height()} : Vst::ViewRect{};
}

void ExpanderLv2Editor::Show(std::uint32_t id)
{
  Parameter* parameter = model->GetParam(static_cast<int>(id));
  if (parameter == nullptr)
  {
    return;
  }
  parameter->Set(host.Value(id));
  model->ShowParamValue(static_cast<int>(id), parameter->Value(), false);
}

void ExpanderLv2Editor::BeginEdit(int index)
{
  host.Touch(static_cast<std::uint32_t>(index), true);
}

void ExpanderLv2Editor::PerformEdit(int index, double)
{
  // The record holds the plain value by now, by the expander's own law.
  if (const Parameter* parameter = model->GetParam(index))
  {
    host.Write(static_cast<std::uint32_t>(index), parameter->Value());
  }
}

void ExpanderLv2Editor::EndEdit(int index)
{
  host.Touch(static_cast<std::uint32_t>(index), false);
}

std::unique_ptr<Lv2Editor> MakeExpanderLv2Editor(Lv2EditorHost& host)
{
  return std::make_unique<ExpanderLv2Editor>(host);
}
} // namespace Varo
