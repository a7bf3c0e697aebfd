#include "products/gate/editor/gate_view_fixture.h"

#include <benchmark/benchmark.h>

namespace Varo
{
namespace
{
using Testing::GateViewFixture;

LevelFrame FrameAt(int index)
{
  const auto level = static_cast<float>(-80 + (index * 7) % 75);
  return {.input_db = level,
          .output_db = level - 6,
          .gain_reduction_db = -6,
          .detector_db = level,
          .state = static_cast<GateState>(index % 3),
          .samples = 1600,
          .sample_rate = 48000};
}

// A view with a full history behind it, painted once.
struct PaintSetup
{
  explicit PaintSetup(int scale) : fixture(scale)
  {
    for (int index = 0; index < 200; ++index)
    {
      fixture.levels->Push(FrameAt(index));
    }
    fixture.Refresh();
  }

  GateViewFixture fixture;
  int next = 0;
};

// What a window that has just opened or resized costs: the whole view.
void PaintWholeView(benchmark::State& state)
{
  PaintSetup setup(static_cast<int>(state.range(0)));
  GateView& view = setup.fixture.view;
  for (auto _ : state)
  {
    view.Invalidate();
    view.Paint(view.Surface().Bounds());
    benchmark::DoNotOptimize(view.Surface().At(10, 10));
  }
}
BENCHMARK(PaintWholeView)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// One refresh tick while audio runs: a frame's worth of levels in, the
// curve, history, meters and state painted; nothing else changed.
void RefreshWithLevels(benchmark::State& state)
{
  PaintSetup setup(static_cast<int>(state.range(0)));
  for (auto _ : state)
  {
    setup.fixture.levels->Push(FrameAt(setup.next++));
    setup.fixture.Refresh();
    benchmark::DoNotOptimize(setup.fixture.view.Surface().At(10, 10));
  }
}
BENCHMARK(RefreshWithLevels)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The same tick with the preset menu open over the panels: what the panels
// repaint under it, the menu is painted over again.
void RefreshWithLevelsUnderThePresetMenu(benchmark::State& state)
{
  PaintSetup setup(static_cast<int>(state.range(0)));
  const Rect button = setup.fixture.view.PresetButton();
  setup.fixture.view.OnMouseDown(button.left + 4, button.top + 4, {.left = true});
  setup.fixture.Refresh();
  for (auto _ : state)
  {
    setup.fixture.levels->Push(FrameAt(setup.next++));
    setup.fixture.Refresh();
    benchmark::DoNotOptimize(setup.fixture.view.Surface().At(10, 10));
  }
}
BENCHMARK(RefreshWithLevelsUnderThePresetMenu)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// One refresh after a knob moved, with no audio running.
void RefreshOneKnob(benchmark::State& state)
{
  PaintSetup setup(static_cast<int>(state.range(0)));
  double value = 0;
  for (auto _ : state)
  {
    value = value < 1 ? value + 0.01 : 0;
    setup.fixture.view.SetParameter(GateLayout::mix, value);
    setup.fixture.Refresh();
    benchmark::DoNotOptimize(setup.fixture.view.Surface().At(10, 10));
  }
}
BENCHMARK(RefreshOneKnob)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace
} // namespace Varo

BENCHMARK_MAIN();
