// Mouse gestures at any position with any buttons and keys on VaroGate's
// editor view, interleaved with values from the plug-in side, levels from the
// audio thread (any numbers, any block lengths), scale changes, lost
// captures and painting. No window: the view is driven directly.
#include "fuzz/fuzz_input.h"
#include "fuzz/promise.h"

#include "plugin/platform/module_resources.h"
#include "products/gate/editor/gate_lettering.h"
#include "products/gate/editor/gate_parameter_display.h"
#include "products/gate/editor/gate_view.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
using namespace Varo;
using namespace Varo::Fuzzing;

// Checks each call as it arrives: edits never nest, every perform lies inside
// its parameter's edit with a normalised value, and every end closes the
// edit that began.
class CheckingHost final : public GateViewHost
{
public:
  void BeginEdit(int id) override
  {
    Require(open < 0, "an edit begins only when none is open");
    Require(id >= 0 && id < gate_control_count, "edits are of controls");
    open = id;
  }

  void PerformEdit(int id, double normalized) override
  {
    Require(id == open, "a perform lies inside its parameter's edit");
    Require(normalized >= 0 && normalized <= 1, "the view reports normalised values");
  }

  void EndEdit(int id) override
  {
    Require(id == open, "an edit ends only after it began");
    open = -1;
  }

  void PopupContextMenu(int id, int, int) override
  {
    Require(open < 0, "the menu opens outside edits");
    Require(id >= 0 && id < gate_control_count, "the menu is for a control");
  }

  void RequestScale(int scale_percent) override { requested = scale_percent; }
  std::optional<double> ParameterValue(int) const override { return std::nullopt; }
  // No folder: the preset menu reads and writes no files.
  GateUserPresetPlace UserPresets() const override { return {}; }
  GatePresetSelection& PresetSelection() override { return selection; }

  int open = -1;
  int requested = 0;
  GatePresetSelection selection;
};

MouseModifiers Modifiers(FuzzInput& input)
{
  const std::uint8_t bits = input.Byte();
  return {.left = (bits & 1) != 0,
          .right = (bits & 2) != 0,
          .shift = (bits & 4) != 0,
          .control = (bits & 8) != 0,
          .alt = (bits & 16) != 0};
}

float AnyLevel(FuzzInput& input)
{
  return input.OneOfOr({-100.0f, -40.0f, -6.0f, 0.0f, 12.0f}, [&] { return static_cast<float>(input.AnyDouble()); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const GlyphAtlas* atlas = GateLettering(ModuleResources());
  Require(atlas != nullptr, "the module carries its lettering");
  FuzzInput input(data, size);
  const GateParameterDisplay display;
  CheckingHost host;
  const auto levels = std::make_unique<LevelQueue>();
  GateView view(host, display, *atlas, *levels, input.OneOf({100, 125, 150, 175, 200}));
  const auto position = [&] { return input.InRange<int>(-20, 1300); };
  constexpr int max_paints = 6;
  int paints = 0;
  while (!input.Empty())
  {
    const int x = position();
    const int y = position();
    switch (input.InRange(0, 10))
    {
    case 0: view.OnMouseDown(x, y, Modifiers(input)); break;
    case 1:
    case 2: view.OnMouseDrag(x, y, Modifiers(input)); break;
    case 3: view.OnMouseUp(x, y, Modifiers(input)); break;
    case 4: view.OnMouseWheel(x, y, Modifiers(input), input.InRange(-5, 5)); break;
    case 5: view.OnMouseDoubleClick(x, y, Modifiers(input)); break;
    case 6: view.OnCaptureLost(); break;
    case 7:
      view.SetParameter(input.InRange(-1, gate_control_count),
                        input.OneOfOr({0.0, 0.5, 1.0}, [&] { return input.AnyDouble(); }));
      break;
    case 8:
    {
      LevelFrame frame{.input_db = AnyLevel(input),
                       .output_db = AnyLevel(input),
                       .gain_reduction_db = AnyLevel(input),
                       .detector_db = AnyLevel(input),
                       .state = static_cast<GateState>(input.InRange(0, 2)),
                       .sidechain_present = input.Bool(),
                       .learn_found = input.Bool(),
                       .learn_floor_db = AnyLevel(input),
                       .learn_count = input.InRange<std::uint32_t>(0, 3),
                       .learn_set = input.Bool(),
                       .learn_threshold_db = AnyLevel(input),
                       .samples = input.OneOfOr({0, 64, 480, 1 << 20}, [&] { return input.Raw<std::int32_t>(); }),
                       .sample_rate =
                         input.OneOfOr({44100.0f, 0.0f}, [&] { return static_cast<float>(input.AnyDouble()); })};
      levels->Push(frame);
      break;
    }
    case 9:
      // A host that agrees to the size the menu asked for.
      if (host.requested != 0)
      {
        view.SetScale(host.requested);
        host.requested = 0;
      }
      break;
    default:
      view.Tick();
      // Painting is what costs: a few paints an input find what painting can.
      if (const std::optional<Rect> area = view.DirtyArea(); area && paints < max_paints)
      {
        ++paints;
        view.Paint(*area);
      }
      break;
    }
  }
  view.OnCaptureLost();
  Require(host.open < 0, "every edit that began has ended");
  view.Tick();
  view.Paint(view.Surface().Bounds());
  return 0;
}
