#pragma once

#include "plugin/abi/iplug_view.h"
#include "plugin/binding/product_plugin.h"
#include "products/gate/binding/gate_processor.h"
#include "products/gate/editor/gate_parameter_display.h"
#include "products/gate/editor/gate_view_client.h"
#include "products/gate/parameters/gate_editor_state.h"

#include <optional>

namespace Varo
{
// What ties VaroGate's plug-in to its editor view: the view the host asks
// for, the levels the processor sends it, the edits and menus the view asks
// of the host, and the editor's settings, which are the controller's state.
class GateEditorLink final : public GateViewClient
{
public:
  // The plug-in outlives the link; views hold on to the plug-in.
  GateEditorLink(ProductPlugin& plugin, GateProcessor& processor);

  // Host's main thread.
  Vst::IPlugView* CreateView(Vst::FIDString name);
  Vst::tresult RestoreSettings(Vst::IBStream& state);
  Vst::tresult SaveSettings(Vst::IBStream& state) const;

  // GateViewClient
  const ParameterDisplay& Display() const override { return display; }
  const GlyphAtlas* Atlas() const override;
  LevelQueue& Levels() override { return processor.Levels(); }
  double ParameterValue(int id) const override;
  void BeginEdit(int id) override;
  void PerformEdit(int id, double normalized) override;
  void EndEdit(int id) override;
  void PopupContextMenu(Vst::IPlugView& view, int id, int x, int y) override;
  std::optional<int> SavedScale() const override;
  void SaveScale(int scale_percent) override;
  // The user folder hosts look in on this platform.
  GateUserPresetPlace UserPresets() const override;
  GatePresetSelection& PresetSelection() override { return preset_selection; }

private:
  ProductPlugin& plugin;
  GateProcessor& processor;
  GateParameterDisplay display;
  GateEditorState settings;
  // Whether the scale was chosen, by the user or a restored state, rather
  // than left to the desktop.
  bool scale_chosen = false;
  GatePresetSelection preset_selection;
};
} // namespace Varo
