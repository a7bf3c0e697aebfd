// Mouse gestures at any position with any modifiers on the editor object that
// the expander builds for itself, interleaved with what the plug-in side does
// to the knobs (values shown from automation, preset restores) and with
// painting. No window: the gestures go straight to the Editor.
#include "fuzz/fuzz_choices.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/invariants.h"

#include "plugin/platform/module_resources.h"
#include "products/expander/chain/varo_expander.h"
#include "products/expander/editor/editor_layout.h"
#include "support/bound_expander.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
using namespace Varo;
using namespace Varo::Fuzzing;

// Checks each report of the editor as it arrives, as a host that records
// automation pairs them: one edit is open at a time, every value reported lies
// inside a begin and an end of its parameter, each begin gets one end, and an
// edit reports the value just stored.
class CheckingHost final : public PluginHost
{
public:
  explicit CheckingHost(const PluginBase& plugin) : plugin(plugin) {}

  void BeginEdit(int index) override
  {
    Require(IsParameter(index), "edits are of parameters");
    Require(open_edit < 0, "an edit begins only after the one before it ended");
    open_edit = index;
  }

  void PerformEdit(int index, double normalized) override
  {
    Require(IsParameter(index), "edits are of parameters");
    Require(normalized >= 0 && normalized <= 1, "the editor reports normalised values");
    Require(open_edit == index, "a value is reported between a begin and an end of its parameter");
    const Parameter& parameter = *plugin.GetParam(index);
    Require(SameBits(parameter.Value(), Testing::StoredPlain(parameter, normalized)),
            "the value reported is the value stored");
    performed[static_cast<std::size_t>(index)] = normalized;
    ++edits;
  }

  void EndEdit(int index) override
  {
    Require(IsParameter(index) && open_edit == index, "an edit ends once, after it began");
    open_edit = -1;
  }

  void PopupContextMenu(int index, int, int) override
  {
    Require(IsParameter(index), "menus are for parameters");
    // A host's menu may hold the thread for as long as it is open.
    Require(open_edit < 0, "no edit is left open while the host shows its menu");
  }

  std::array<double, 5> performed{};
  int edits = 0;
  // The parameter whose edit is open, or -1.
  int open_edit = -1;

private:
  static bool IsParameter(int index) { return index >= 0 && index < 5; }

  const PluginBase& plugin;
};

int CoordinateFrom(FuzzInput& input, int extent)
{
  switch (input.InRange(0, 3))
  {
  case 0: return input.InRange(-2, extent + 2);
  case 1: return input.OneOf({0, 31, 73, 74, 25, 67, 68, 343, 344, 368, 369, 99, 100, -1});
  // Window systems deliver 16-bit coordinates; the editor takes any.
  case 2: return input.Raw<std::int16_t>();
  default: return input.Raw<int>();
  }
}

MouseModifiers ModifiersFrom(FuzzInput& input)
{
  const std::uint8_t bits = input.Byte();
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

// An edit is open exactly while a press on its knob holds the capture: so
// whatever ends the press (its release, another press, a double-click, a lost
// capture) ends the edit.
int OpenEditOf(Editor& editor)
{
  const int captured = editor.CapturedControl();
  return captured >= 0 ? editor.ControlAt(captured).ParameterIndex() : Control::no_parameter;
}

void RequireKnobsFinite(PluginBase& plugin)
{
  for (int index = 0; index < plugin.ParameterCount(); ++index)
  {
    Require(std::isfinite(KnobValue(plugin, index)), "a knob always shows a number");
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FuzzInput input(data, size);
  VaroExpander plugin(ModuleResources());
  CheckingHost host(plugin);
  plugin.SetHost(&host);
  Editor& editor = *plugin.GetEditor();

  while (!input.Empty())
  {
    const int operation = input.InRange(0, 11);
    const int edits_before = host.edits;
    const int x = CoordinateFrom(input, editor.Width());
    const int y = CoordinateFrom(input, editor.Height());
    const MouseModifiers modifiers = ModifiersFrom(input);
    // A double-click drops the capture; the other gestures go to the captured control first.
    const int target =
      operation != 4 && editor.CapturedControl() >= 0 ? editor.CapturedControl() : editor.ControlUnder(x, y);
    switch (operation)
    {
    case 0: editor.OnMouseDown(x, y, modifiers); break;
    case 1: editor.OnMouseUp(x, y, modifiers); break;
    case 2:
    case 3: editor.OnMouseDrag(x, y, modifiers); break;
    case 4: Require(!editor.OnMouseDoubleClick(x, y, modifiers), "a double-click never captures"); break;
    case 5:
      editor.OnMouseWheel(x, y, modifiers, input.OneOfOr({1, -1, 0, 3, -120}, [&] { return input.Raw<int>(); }));
      break;
    case 6:
      editor.OnMouseOver(x, y, modifiers);
      Require(!editor.OnKeyDown(x, y, input.Raw<int>()), "no key is taken");
      break;
    case 7:
      // What a block of automation does to the knobs, on the audio thread.
      plugin.ShowParamValue(input.InRange(-1, 5), NormalizedFrom(input), input.Bool());
      break;
    case 8: plugin.RestorePreset(input.InRange(-1, 1)); break;
    case 9:
      if (const std::optional<Rect> area = editor.DirtyArea())
      {
        Require(area->left >= 0 && area->top >= 0 && area->right <= editor.Width() && area->bottom <= editor.Height(),
                "the dirty area lies inside the editor");
        editor.Paint(*area);
      }
      break;
    case 10: editor.Paint({x, y, CoordinateFrom(input, editor.Width()), CoordinateFrom(input, editor.Height())}); break;
    // The window lost the mouse to another one, or closed, with a button down.
    default: editor.OnCaptureLost(); break;
    }
    Require(host.open_edit == OpenEditOf(editor), "an edit is open exactly while its knob holds the mouse");
    RequireParametersInRange(plugin);
    RequireKnobsFinite(plugin);
    if (host.edits != edits_before)
    {
      Require(target >= 0, "only a control under the mouse or captured edits");
      const Control& control = editor.ControlAt(target);
      Require(control.HasParameter() && host.edits == edits_before + 1, "a gesture edits its own knob once");
      Require(SameBits(control.Value(), host.performed[static_cast<std::size_t>(control.ParameterIndex())]),
              "the knob shows the value it reported");
    }
  }
  // The window closes, whatever is held: no edit outlives it.
  editor.OnCaptureLost();
  Require(host.open_edit < 0, "every edit that began has ended");
  plugin.SetHost(nullptr);
  return 0;
}
