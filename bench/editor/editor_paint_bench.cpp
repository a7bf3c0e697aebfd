#include "products/expander/editor/editor_layout.h"
#include "ui/controls/editor.h"

#include <benchmark/benchmark.h>

namespace Varo
{
namespace
{
class SilentHost final : public EditorHost
{
public:
  void BeginEdit(int) override {}
  void EndEdit(int) override {}
  void SetParamFromEditor(int, double) override {}
  void PopupContextMenu(int, int, int) override {}
};

Bitmap Noise(int width, int height)
{
  Bitmap bitmap(width, height);
  std::uint32_t state = 1;
  for (Pixel& pixel : bitmap.Pixels())
  {
    state = state * 1664525u + 1013904223u;
    pixel = state;
  }
  return bitmap;
}

// Steps through the range so that every change is a real one.
double NextValue(double value)
{
  return value < 1 ? value + 0.01 : 0;
}

struct PaintSetup
{
  Bitmap background = Noise(EditorLayout::width, EditorLayout::height);
  Bitmap knobs = Noise(43, 43 * EditorLayout::knob_frames);
  SilentHost host;
  Editor editor{host, EditorLayout::width, EditorLayout::height, EditorLayout::frames_per_second};

  PaintSetup()
  {
    AttachExpanderControls(editor, background, knobs);
    for (int index = 0; index < 5; ++index)
    {
      editor.SetParameterFromPlug(index, 0.5);
    }
  }
};

// What a window that has just opened costs: every control over the whole editor.
void PaintWholeEditor(benchmark::State& state)
{
  PaintSetup setup;
  for (auto _ : state)
  {
    setup.editor.MarkAllDirty();
    setup.editor.Paint(*setup.editor.DirtyArea());
    benchmark::DoNotOptimize(setup.editor.Surface().At(50, 50));
  }
}
BENCHMARK(PaintWholeEditor);

// A refresh after one knob moved: its area, the background under it, the knob.
void PaintOneKnob(benchmark::State& state)
{
  PaintSetup setup;
  double value = 0;
  for (auto _ : state)
  {
    setup.editor.SetParameterFromPlug(2, value = NextValue(value));
    setup.editor.Paint(*setup.editor.DirtyArea());
    benchmark::DoNotOptimize(setup.editor.Surface().At(180, 50));
  }
}
BENCHMARK(PaintOneKnob);

// The audio thread's part of a parameter change.
void SetParameterFromPlug(benchmark::State& state)
{
  PaintSetup setup;
  double value = 0;
  for (auto _ : state)
  {
    setup.editor.SetParameterFromPlug(3, value = NextValue(value));
  }
}
BENCHMARK(SetParameterFromPlug);
} // namespace
} // namespace Varo

BENCHMARK_MAIN();
