// VaroGate under the shared stress test: its controller edits, reads values
// and texts and saves and restores the editor's state on the third thread;
// its settings live on the component side. Programs are chosen now and then
// by the host, with a block and through the controller.
#include "stress/stressed_module.h"

#include "support/bound_gate.h"

#include "hostlib/memory_stream.h"
#include "plugin/abi/ref_counted.h"
#include "products/gate/parameters/gate_editor_state.h"
#include "products/gate/parameters/gate_parameters.h"
#include "products/gate/parameters/gate_presets.h"
#include "products/gate/parameters/gate_state.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Varo::Testing
{
namespace
{
// Accepts every call from the controller and keeps only a count of the restarts asked for.
class NullHandler final : public RefCounted<Vst::IComponentHandler>
{
public:
  Vst::tresult beginEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult performEdit(Vst::ParamID, Vst::ParamValue) override { return Vst::kResultOk; }
  Vst::tresult endEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult restartComponent(Vst::int32) override
  {
    // The count is atomic so that calls from different threads do not race; relaxed order is
    // enough because no other data is published with it.
    restarts.fetch_add(1, std::memory_order_relaxed);
    return Vst::kResultOk;
  }
  std::atomic<long> restarts{0};
};

// Parameter ids, not positions, index the gate's values, so the methods here go from `index`
// through description.automated to the id.
class StressedGate final : public StressedModule
{
public:
  StressedGate() : StressedModule(DescriptionOf(StressedProduct()))
  {
    gate.controller().setComponentHandler(handler.get());
  }

  Vst::IComponent& component() override { return gate.component(); }
  Vst::IAudioProcessor& processor() override { return gate.processor(); }
  Vst::IEditController& controller() override { return gate.controller(); }

  double PlainOf(std::size_t index, double normalized) override { return Parameter(index).plain(normalized); }
  double Default(std::size_t index) override { return Parameter(index).default_value; }

  std::optional<std::vector<double>> ValuesIn(const std::vector<std::uint8_t>& state) override
  {
    std::size_t read = 0;
    // ReadGateState pulls the bytes through this callback, which hands them out in order and keeps
    // its place in `read`.
    const std::optional<GateControlValues> values = ReadGateState(
      [&](std::uint8_t* buffer, std::size_t count)
      {
        // `read` never passes the state's size, so the subtraction cannot wrap. With 3 bytes left,
        // a request for 8 gets 3 and the next one gets 0.
        const std::size_t taken = std::min(count, state.size() - read);
        std::memcpy(buffer, state.data() + read, taken);
        read += taken;
        return taken;
      });
    if (!values)
    {
      return std::nullopt;
    }
    std::vector<double> automated;
    // The values come out in the order of description.automated, so position `index` here belongs
    // to the same control as Parameter(index).
    for (const Vst::ParamID id : description.automated)
    {
      automated.push_back((*values)[id]);
    }
    return automated;
  }

  std::vector<std::uint8_t> StateWith(const std::vector<double>& values, bool bypass) override
  {
    // Controls outside `values` keep their defaults. Bypass is written last, so the argument
    // decides it. `values` may be no longer than the list of automated controls.
    GateControlValues all = DefaultControlValues();
    for (std::size_t index = 0; index < values.size(); ++index)
    {
      all[description.automated[index]] = values[index];
    }
    all[gate_bypass] = bypass ? 1 : 0;
    return GateStateBytes(all);
  }

  bool InRange(std::size_t index, double value) override
  {
    return value >= Parameter(index).minimum && value <= Parameter(index).maximum;
  }

  // The controller keeps its own copy of the values for the host.
  bool ControllerEditsAreSettings() const override { return false; }

  void OccasionalChanges(ParameterChanges& changes, std::mt19937& random) override
  {
    // The two draws are independent, so a block may carry a sidechain switch, a program, both or
    // neither.
    if (random() % 32 == 0)
    {
      changes.AddChange(gate_sidechain, 0, random() % 2 == 0 ? 0.0 : 1.0);
    }
    if (random() % 64 == 0)
    {
      changes.AddChange(gate_program, 0, AnyProgram(random));
    }
  }

  Vst::int32 Meters() const override { return gate_meter_count; }

  std::string ThirdThread() const override { return "controller"; }

  // An edit or a read of any control or meter, a text, or the editor's
  // settings saved or restored.
  bool ThirdThreadCall(std::mt19937& random) override
  {
    // 22 draws of 28 give an id from 0 to 21 and the other 6 one from 100 to 105, so each of the
    // 28 ids comes up about equally often.
    const auto id = static_cast<Vst::ParamID>(random() % 28 < 22 ? random() % 22 : 100 + random() % 6);
    switch (random() % 5)
    {
    case 0:
    {
      // Values run from 0 to 1 in steps of 0.001, with both ends included.
      const double value = static_cast<double>(random() % 1001) / 1000;
      return controller().setParamNormalized(id, value) == Vst::kResultOk;
    }
    case 1:
    {
      const double value = controller().getParamNormalized(id);
      // A NaN fails this check as well as a value outside 0 to 1.
      return value >= 0 && value <= 1;
    }
    case 2:
    {
      Vst::String128 text{};
      // The buffer starts as zeros, so a first character other than 0 shows that a text was really
      // written.
      return controller().getParamStringByValue(id, controller().getParamNormalized(id), text) == Vst::kResultOk &&
             text[0] != 0;
    }
    case 3:
    {
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
      // The saved state must be as long as one built from default values, whatever the controls
      // hold at that moment.
      return controller().getState(stream.get()) == Vst::kResultOk &&
             stream->bytes().size() == GateEditorStateBytes({}).size();
    }
    default:
    {
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>(GateEditorStateBytes({125}));
      return controller().setState(stream.get()) == Vst::kResultOk;
    }
    }
  }

  // A program's value, which a program chosen sets.
  bool ThirdThreadSet(std::size_t index, double value) override
  {
    // Programs that start Learn are left out, as AnyProgram does not choose them. The stored value
    // must match a program's exactly.
    return std::any_of(GatePresets().begin(), GatePresets().end(),
                       [&](const GatePreset& preset)
                       { return !preset.learn && GatePresetValues(preset)[description.automated[index]] == value; });
  }

  std::optional<bool> OwnHostCall(std::mt19937& random) override
  {
    // Half of the calls make no host call; an empty answer says so and is distinct from a failed
    // check.
    if (random() % 2 == 0)
    {
      return std::nullopt;
    }
    return controller().setParamNormalized(gate_program, AnyProgram(random)) == Vst::kResultOk;
  }

private:
  // One of the programs that do not start Learn, whose threshold no thread
  // would have set; normalised.
  static double AnyProgram(std::mt19937& random)
  {
    // The list is built once, on the first call; C++ makes that safe when two threads arrive
    // together, and afterwards it is only read.
    static const std::vector<std::size_t> fixed = []
    {
      std::vector<std::size_t> indexes;
      for (std::size_t index = 0; index < GatePresets().size(); ++index)
      {
        if (!GatePresets()[index].learn)
        {
          indexes.push_back(index);
        }
      }
      return indexes;
    }();
    // The divisor counts all programs, Learn ones included, because the index is a place in the
    // whole list: with 5 programs, index 2 gives 0.5 and index 4 gives 1. The list needs at least
    // two programs, one of them without Learn.
    return static_cast<double>(fixed[random() % fixed.size()]) / static_cast<double>(GatePresets().size() - 1);
  }

  // The id is looked up on each call and the result used at once, so every automated id must be
  // one FindGateParameter knows.
  const GateParameter& Parameter(std::size_t index) { return *FindGateParameter(description.automated[index]); }

  BoundGate gate;
  Ptr<NullHandler> handler = MakeObject<NullHandler>();
};
} // namespace

const char* StressedProduct()
{
  return "VaroGate";
}

std::unique_ptr<StressedModule> MakeStressedModule()
{
  return std::make_unique<StressedGate>();
}
} // namespace Varo::Testing
