#pragma once

#include "products/gate/editor/gate_view_fixture.h"

#include "products/gate/editor/gate_plug_view.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Varo::Testing
{
// The plug-in's side of VaroGate's view, recording what the view asks of it:
// edits, menus and the scale it saves, in one list.
class RecordingGateClient final : public GateViewClient
{
public:
  RecordingGateClient()
  {
    for (int id = 0; id < static_cast<int>(values.size()); ++id)
    {
      values[static_cast<std::size_t>(id)] = display.DefaultNormalized(id);
    }
  }

  const ParameterDisplay& Display() const override { return display; }
  const GlyphAtlas* Atlas() const override { return &CommittedAtlas(); }
  LevelQueue& Levels() override { return *levels; }
  // As the controller answers, 0 for an ID it holds no value for (the
  // Program, which the view follows).
  double ParameterValue(int id) const override
  {
    return static_cast<std::size_t>(id) < values.size() ? values[static_cast<std::size_t>(id)] : 0.0;
  }

  void BeginEdit(int id) override { calls.push_back({HostCall::begin, id}); }
  void PerformEdit(int id, double normalized) override
  {
    values[static_cast<std::size_t>(id)] = normalized;
    calls.push_back({HostCall::perform, id, normalized});
  }
  void EndEdit(int id) override { calls.push_back({HostCall::end, id}); }
  void PopupContextMenu(Vst::IPlugView&, int id, int x, int y) override
  {
    calls.push_back({HostCall::menu, id, 0, x, y});
  }

  GateUserPresetPlace UserPresets() const override { return user_presets; }
  GatePresetSelection& PresetSelection() override { return selection; }

  std::optional<int> SavedScale() const override { return saved_scale; }
  void SaveScale(int scale_percent) override
  {
    saved_scale = scale_percent;
    calls.push_back({HostCall::scale, scale_percent});
  }

  void PushLoudBlocks() { Testing::PushLoudBlocks(*levels); }

  GateParameterDisplay display;
  std::unique_ptr<LevelQueue> levels = std::make_unique<LevelQueue>();
  std::array<double, 22> values{};
  std::optional<int> saved_scale;
  std::vector<HostCall> calls;
  GateUserPresetPlace user_presets;
  GatePresetSelection selection;
};
} // namespace Varo::Testing
