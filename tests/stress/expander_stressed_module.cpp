// VaroExpander under the shared stress test: its editor turns the knobs on
// the third thread, and its controller's edits are its settings.
#include "stress/stressed_module.h"

#include "support/bound_expander.h"
#include "support/state_bytes.h"

#include "plugin/abi/icomponent_handler.h"
#include "plugin/abi/ref_counted.h"
#include "products/expander/editor/editor_layout.h"

#include <algorithm>
#include <array>

namespace Varo::Testing
{
namespace
{
// Notes what the editor reports: the normalised values of its edits, on the
// editor's thread only.
class EditRecorder final : public RefCounted<Vst::IComponentHandler>
{
public:
  // Room for 1 << 20 = 1,048,576 edits is taken up front, so noting one does not reallocate until
  // that many are held.
  EditRecorder() { values.reserve(1 << 20); }

  Vst::tresult beginEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue normalized) override
  {
    values.push_back({id, normalized});
    return Vst::kResultOk;
  }
  Vst::tresult endEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult restartComponent(Vst::int32) override { return Vst::kResultOk; }

  // The value stays normalised as it was reported; ThirdThreadSet converts it when it compares.
  struct Edit
  {
    Vst::ParamID id;
    double normalized;
  };
  std::vector<Edit> values;
};

class StressedExpander final : public StressedModule
{
public:
  StressedExpander() : StressedModule(DescriptionOf(StressedProduct()))
  {
    // The members are built before this body runs, so the recorder is in place before the first
    // gesture can report an edit.
    expander.binding().setComponentHandler(recorder.get());
  }

  Vst::IComponent& component() override { return expander.binding(); }
  Vst::IAudioProcessor& processor() override { return expander.binding(); }
  Vst::IEditController& controller() override { return expander.binding(); }

  double PlainOf(std::size_t index, double normalized) override { return StoredPlain(Parameter(index), normalized); }
  double Default(std::size_t index) override { return Parameter(index).Default(); }

  std::optional<std::vector<double>> ValuesIn(const std::vector<std::uint8_t>& state) override
  {
    // The size is checked before the bytes are decoded, so StateValues only gets a state of the
    // described length.
    if (state.size() != description.state_size)
    {
      return std::nullopt;
    }
    const std::array<double, 5> values = StateValues(state);
    return std::vector<double>(values.begin(), values.end());
  }

  std::vector<std::uint8_t> StateWith(const std::vector<double>& values, bool bypass) override
  {
    std::array<double, 5> plain{};
    // Exactly five values are read, so the caller must pass at least five; further ones are
    // ignored.
    std::copy_n(values.begin(), plain.size(), plain.begin());
    return StateBytes(plain, bypass ? 1 : 0);
  }

  bool InRange(std::size_t index, double value) override
  {
    // Both ends count as inside, and NaN fails both comparisons.
    return value >= Parameter(index).Minimum() && value <= Parameter(index).Maximum();
  }

  bool ControllerEditsAreSettings() const override { return true; }

  void OccasionalChanges(ParameterChanges& changes, std::mt19937& random) override
  {
    // About one block in 64 carries the preset change.
    if (random() % 64 == 0)
    {
      changes.AddChange(Vst3Plugin::preset_id, 0, 0.0);
    }
  }

  Vst::int32 Meters() const override { return 0; }

  std::string ThirdThread() const override { return "editor"; }

  // A knob gesture: press, a few drags, release; or a wheel turn or a
  // double-click. The values reach the plug-in through SetParamFromEditor.
  bool ThirdThreadCall(std::mt19937& random) override
  {
    Editor& editor = *expander.plugin().GetEditor();
    // The same index picks the automated control and its place in knob_lefts, so the layout needs
    // an entry for each automated control.
    const int knob = static_cast<int>(random() % description.automated.size());
    constexpr int knob_size = 43;
    // The pointer starts at the knob's middle: 43 / 2 = 21 pixels in from its left and top edges.
    const int x = EditorLayout::knob_lefts[static_cast<std::size_t>(knob)] + knob_size / 2;
    int y = EditorLayout::knob_top + knob_size / 2;
    const MouseModifiers modifiers{.left = true, .shift = random() % 4 == 0};
    // 0 is a wheel turn and 1 a double-click; 2 and 3 both drag, so half of the calls are full
    // gestures.
    switch (random() % 4)
    {
    // The remainder 0 to 6 becomes -3 to 3 steps, a turn of 0 included.
    case 0: editor.OnMouseWheel(x, y, modifiers, static_cast<int>(random() % 7) - 3); break;
    case 1: editor.OnMouseDoubleClick(x, y, modifiers); break;
    default:
      editor.OnMouseDown(x, y, modifiers);
      // Zero to five drags, each moving y by -30 to 30 from where the last one ended. A press with
      // no drag at all is released too.
      for (int move = static_cast<int>(random() % 6); move > 0; --move)
      {
        y += static_cast<int>(random() % 61) - 30;
        editor.OnMouseDrag(x, y, modifiers);
      }
      editor.OnMouseUp(x, y, modifiers);
      break;
    }
    // Painting happens on the same thread as the gesture, and only when the editor reports an area
    // to redraw.
    if (const std::optional<Rect> area = editor.DirtyArea())
    {
      editor.Paint(*area);
    }
    // A gesture has no result to check, so a round here does not count as a failure; what it set
    // is checked through ThirdThreadSet.
    return true;
  }

  bool ThirdThreadSet(std::size_t index, double value) override
  {
    // Each noted edit goes through the same StoredPlain conversion as PlainOf, so the values are
    // compared exactly, without a tolerance.
    return std::any_of(recorder->values.begin(), recorder->values.end(),
                       [&](const EditRecorder::Edit& edit) {
                         return edit.id == description.automated[index] &&
                                StoredPlain(Parameter(index), edit.normalized) == value;
                       });
  }

  // A host's own preset change goes to the Preset parameter, which only
  // automation moves; the framework's restore is what it would lead to.
  std::optional<bool> OwnHostCall(std::mt19937&) override
  {
    // The controller must refuse the Preset parameter first; if it accepts it, the restore is not
    // run and the call counts as failed.
    return expander.binding().setParamNormalized(Vst3Plugin::preset_id, 0.0) == Vst::kResultFalse &&
           expander.plugin().RestorePreset(0);
  }

private:
  // The index among the automated controls is used as the plug-in's own parameter number, so both
  // must keep the same order.
  const Varo::Parameter& Parameter(std::size_t index) { return *expander.plugin().GetParam(static_cast<int>(index)); }

  BoundExpander expander;
  Ptr<EditRecorder> recorder = MakeObject<EditRecorder>();
};
} // namespace

const char* StressedProduct()
{
  return "VaroExpander";
}

std::unique_ptr<StressedModule> MakeStressedModule()
{
  return std::make_unique<StressedExpander>();
}
} // namespace Varo::Testing
