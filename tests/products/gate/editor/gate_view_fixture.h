#pragma once

#include "products/gate/editor/gate_parameter_display.h"

#include "products/gate/editor/gate_view.h"
#include "ui/core/glyph_atlas.h"

#include <memory>
#include <string>
#include <vector>

namespace Varo::Testing
{
// The committed glyph atlas, read once for every test.
const GlyphAtlas& CommittedAtlas();

// What the view asked of its host, in order.
struct HostCall
{
  enum Kind
  {
    begin,
    perform,
    end,
    menu,
    scale
  };
  Kind kind;
  int id;
  double value = 0;
  int x = 0;
  int y = 0;

  bool operator==(const HostCall& other) const = default;
};

std::ostream& operator<<(std::ostream& out, const HostCall& call);

class RecordingGateHost final : public GateViewHost
{
public:
  void BeginEdit(int id) override { calls.push_back({HostCall::begin, id}); }
  void PerformEdit(int id, double normalized) override { calls.push_back({HostCall::perform, id, normalized}); }
  void EndEdit(int id) override { calls.push_back({HostCall::end, id}); }
  void PopupContextMenu(int id, int x, int y) override { calls.push_back({HostCall::menu, id, 0, x, y}); }
  void RequestScale(int scale_percent) override { calls.push_back({HostCall::scale, scale_percent}); }
  // The tests tell the view its values themselves, all but the Program.
  std::optional<double> ParameterValue(int id) const override { return id == gate_program ? program : std::nullopt; }
  GateUserPresetPlace UserPresets() const override { return user_presets; }
  GatePresetSelection& PresetSelection() override { return selection; }

  std::vector<HostCall> calls;
  std::optional<double> program;
  // No folder: the menu offers the factory bank alone, and saving fails.
  GateUserPresetPlace user_presets;
  GatePresetSelection selection;
};

// Twenty blocks of a loud signal through an open gate, as the audio thread
// hands them over: enough to move the meters and the curve's dot.
inline void PushLoudBlocks(LevelQueue& levels)
{
  for (int block = 0; block < 20; ++block)
  {
    levels.Push({.input_db = -6,
                 .output_db = -6,
                 .detector_db = -10,
                 .state = GateState::open,
                 .samples = 480,
                 .sample_rate = 48000});
  }
}

// A view over the parameter table, with its queue and a recording host.
struct GateViewFixture
{
  explicit GateViewFixture(int scale_percent = 100)
    : levels(std::make_unique<LevelQueue>()), view(host, display, CommittedAtlas(), *levels, scale_percent)
  {
  }

  // Paints what the view says has changed, as a window's refresh does.
  void Refresh()
  {
    view.Tick();
    if (const std::optional<Rect> area = view.DirtyArea())
    {
      view.Paint(*area);
    }
  }

  GateParameterDisplay display;
  RecordingGateHost host;
  std::unique_ptr<LevelQueue> levels;
  GateView view;
};
} // namespace Varo::Testing
