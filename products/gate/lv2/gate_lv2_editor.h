#pragma once

#include "plugin/abi/ptr.h"
#include "plugin/lv2/lv2_editor.h"
#include "products/gate/editor/gate_parameter_display.h"
#include "products/gate/editor/gate_plug_view.h"
#include "products/gate/editor/gate_view_client.h"

#include <chrono>
#include <memory>

namespace Varo
{
// VaroGate's editor view in an LV2 UI. What the VST 3 plug-in hands the
// view, the UI makes from the host's ports: the values, and the levels of
// each refresh from the meter ports (LV2 hosts send a UI meters, not
// blocks), Learn's outcome among them, which the view turns into an edit of
// Threshold as it does for the VST 3 host.
class GateLv2Editor final : public Lv2Editor, GateViewClient
{
public:
  explicit GateLv2Editor(Lv2EditorHost& host);
  ~GateLv2Editor() override;

  // Lv2Editor
  bool Open(void* parent, Vst::IPlugFrame& frame) override;
  Vst::ViewRect Size() const override;
  void Show(std::uint32_t id) override;
  void Idle() override;

  // GateViewClient
  const ParameterDisplay& Display() const override { return display; }
  const GlyphAtlas* Atlas() const override;
  LevelQueue& Levels() override { return *levels; }
  double ParameterValue(int id) const override;
  void BeginEdit(int id) override;
  void PerformEdit(int id, double normalized) override;
  void EndEdit(int id) override;
  void PopupContextMenu(Vst::IPlugView& view, int id, int x, int y) override;
  std::optional<int> SavedScale() const override { return scale; }
  void SaveScale(int scale_percent) override { scale = scale_percent; }
  // The VST 3 module's preset files: the state is the same bytes.
  GateUserPresetPlace UserPresets() const override;
  GatePresetSelection& PresetSelection() override { return preset_selection; }

private:
  using Clock = std::chrono::steady_clock;

  Lv2EditorHost& host;
  GateParameterDisplay display;
  // On the heap: some forty kilobytes.
  std::unique_ptr<LevelQueue> levels = std::make_unique<LevelQueue>();
  // What Learn did last, as the frames carry it (the floor it found is not
  // among the ports), and whether the outcome meter shows one.
  LevelFrame learned;
  bool learn_outcome = false;
  Clock::time_point last_frame = Clock::now();
  std::optional<int> scale;
  GatePresetSelection preset_selection;
  Ptr<GatePlugView> view;
};

std::unique_ptr<Lv2Editor> MakeGateLv2Editor(Lv2EditorHost& host);
} // namespace Varo
