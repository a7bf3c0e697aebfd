#pragma once

#include "gate/editor/gate_parameter_display.h"
#include "gate/editor/gate_view_client.h"
#include "gate/gate_chain.h"
#include "host/vst3/plug_view.h"

#include <cstdint>
#include <memory>

namespace Varo
{
class GatePlugin;

// What ties VaroGate's plug-in to its editor view: the levels the audio
// thread sends, the view the host asked for, and the edits, menus and size
// the view asks of the plug-in.
class GateEditorLink final : public GateViewClient
{
public:
  explicit GateEditorLink(GatePlugin& plugin);

  // Host's main thread.
  Vst::IPlugView* CreateView(Vst::FIDString name);
  // The controller's editor state was restored: its scale is a choice.
  void ScaleRestored() { scale_chosen = true; }

  // Audio thread: after each block, and when Learn has finished.
  void SendLevels(const GateMeters& meters, std::int32_t samples, double sample_rate);
  void LearnFinished(const LearnResult& result);

  // GateViewClient
  const ParameterDisplay& Display() const override { return display; }
  const GlyphAtlas* Atlas() const override;
  LevelQueue& Levels() override { return *levels; }
  double ParameterValue(int id) const override;
  void BeginEdit(int id) override;
  void PerformEdit(int id, double normalized) override;
  void EndEdit(int id) override;
  void PopupContextMenu(Vst::IPlugView& view, int id, int x, int y) override;
  std::optional<int> SavedScale() const override;
  void SaveScale(int scale_percent) override;

private:
  GatePlugin& plugin;
  GateParameterDisplay display;
  // On the heap: some forty kilobytes.
  std::unique_ptr<LevelQueue> levels = std::make_unique<LevelQueue>();
  bool scale_chosen = false;
  // Audio thread: Learn's last outcome, repeated in every frame.
  LevelFrame learned;
};
} // namespace Varo
