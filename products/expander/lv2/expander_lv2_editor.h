#pragma once

#include "plugin/lv2/lv2_editor.h"
#include "plugin/platform/editor_window.h"
#include "products/expander/chain/plugin_host.h"
#include "products/expander/chain/varo_expander.h"

#include <memory>

namespace Varo
{
// VaroExpander's editor in an LV2 UI: the expander's own editor, on a
// plug-in base of the UI's that holds the values the host sends, in the
// platform's editor window. Its gestures go to the host as writes.
class ExpanderLv2Editor final : public Lv2Editor, PluginHost
{
public:
  explicit ExpanderLv2Editor(Lv2EditorHost& host);
  ~ExpanderLv2Editor() override;

  // Lv2Editor
  bool Open(void* parent, Vst::IPlugFrame& frame) override;
  Vst::ViewRect Size() const override;
  void Show(std::uint32_t id) override;

private:
  // PluginHost: the editor's gestures, by parameter index.
  void BeginEdit(int index) override;
  void PerformEdit(int index, double normalized) override;
  void EndEdit(int index) override;
  void PopupContextMenu(int, int, int) override {}

  Lv2EditorHost& host;
  // The values and the editor; its audio path stays unused.
  std::unique_ptr<VaroExpander> model;
  // Declared after the model, so that the window closes before the editor goes.
  std::unique_ptr<EditorWindow> window;
};

std::unique_ptr<Lv2Editor> MakeExpanderLv2Editor(Lv2EditorHost& host);
} // namespace Varo
