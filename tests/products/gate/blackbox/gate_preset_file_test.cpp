// The factory presets as the build wrote them, restored into the built module
// as a host restores a .vstpreset: "Comp" to the component's setState and the
// controller's setComponentState, then "Cont" to the controller's setState.
#include "products/gate/blackbox/gate_fixture.h"

#include "base/presets/vst3_preset_file.h"
#include "products/gate/parameters/gate_presets.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace Varo::Testing
{
namespace
{
// The class ID as 32 hexadecimal digits, the form in which a .vstpreset header holds it.
// ReadPresetFile gets it with each file's bytes.
const std::string gate_class = "C5F5EF541C944976846D117B56A46680";

// A file that cannot be opened gives an empty vector and no error here, so it is left to
// ReadPresetFile to judge the bytes.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path)
{
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// An empty name gives a path that ends in just .vstpreset. Its parent is still the preset folder,
// which is how the directory listing finds it.
std::filesystem::path PresetPath(std::string_view name)
{
  return std::filesystem::path(VARO_PRESET_FOLDER) / "Ketterwood" / "VaroGate" / (std::string(name) + ".vstpreset");
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A failed read
// therefore goes on with an empty PresetFile, and callers must assert on its optional members
// before they dereference them.
PresetFile ReadBuilt(std::string_view name)
{
  const PresetReadResult read = ReadPresetFile(FileBytes(PresetPath(name)), gate_class);
  EXPECT_TRUE(read.preset) << name << ": " << read.error;
  return read.preset.value_or(PresetFile{});
}

class GatePresetFiles : public testing::Test
{
};

// Comparing the two sets of file names catches a missing preset as well as a stale file left in
// the folder.
TEST_F(GatePresetFiles, TheBuildWritesOneFilePerPresetAndNoOther)
{
  std::set<std::string> expected;
  for (const GatePreset& preset : GatePresets())
  {
    expected.insert(PresetPath(preset.name).filename().string());
    const PresetFile file = ReadBuilt(preset.name);
    ASSERT_TRUE(file.info) << preset.name;
    EXPECT_EQ(file.info->name, preset.name);
    EXPECT_EQ(file.info->comment, preset.description);
  }
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(PresetPath("").parent_path()))
  {
    written.insert(entry.path().filename().string());
  }
  EXPECT_EQ(written, expected);
}

TEST_F(GatePresetFiles, EachRestoresItsPresetsValuesAsAHostRestoresIt)
{
  for (const GatePreset& preset : GatePresets())
  {
    SCOPED_TRACE(std::string(preset.name));
    const PresetFile file = ReadBuilt(preset.name);
    ASSERT_TRUE(file.controller_state);
    PluginInstance fresh(GateModule());
    fresh.Initialize();
    Ptr<ComponentHandler> handler = MakeObject<ComponentHandler>();
    // Set before any state is restored, so that the edits the controller asks for during setState
    // are recorded.
    fresh.controller()->setComponentHandler(handler.get());
    Ptr<MemoryStream> component_stream = MakeObject<MemoryStream>(file.component_state);
    ASSERT_EQ(fresh.component()->setState(component_stream.get()), Vst::kResultOk);
    // A second stream over the same bytes, because reading the first one has moved its position.
    Ptr<MemoryStream> controller_view = MakeObject<MemoryStream>(file.component_state);
    ASSERT_EQ(fresh.controller()->setComponentState(controller_view.get()), Vst::kResultOk);
    Ptr<MemoryStream> controller_stream = MakeObject<MemoryStream>(*file.controller_state);
    ASSERT_EQ(fresh.controller()->setState(controller_stream.get()), Vst::kResultOk);

    // The state keeps no Learn: the controller's state asks the host to
    // switch it on, as a click on the button would, for the presets that
    // start it.
    const GateControlValues expected = GatePresetValues(preset);
    // The ID doubles as the index into the values, so the control IDs must run from 0 without
    // gaps. The tolerance is relative above 1 and absolute below it: 20000 allows 2e-5, while 0.5
    // allows 1e-9.
    for (Vst::ParamID id = 0; id < expected.size(); ++id)
    {
      const double plain = fresh.controller()->normalizedParamToPlain(id, fresh.controller()->getParamNormalized(id));
      EXPECT_NEAR(plain, expected[id], 1e-9 * std::max(1.0, std::abs(expected[id]))) << "parameter " << id;
    }
    std::vector<std::pair<HandlerCall::Kind, double>> edits;
    for (const HandlerCall& call : handler->Calls())
    {
      if (call.kind != HandlerCall::Kind::kRestartComponent)
      {
        EXPECT_EQ(call.id, Id::learn);
        edits.emplace_back(call.kind, call.value);
      }
    }
    using Kind = HandlerCall::Kind;
    // The order matters to a host: the value has to change between the begin and the end of the
    // edit. Presets that do not start Learn must cause no edit at all.
    const std::vector<std::pair<Kind, double>> click = {
      {Kind::kBeginEdit, 0}, {Kind::kPerformEdit, 1}, {Kind::kEndEdit, 0}};
    EXPECT_EQ(edits, preset.learn ? click : decltype(click){});

    // Saved again, the component writes the file's bytes, and the controller
    // too, but that a save never starts Learn.
    EXPECT_EQ(SavedBytes(*fresh.component()), file.component_state);
    std::vector<std::uint8_t> controller_state = *file.controller_state;
    // Byte 12 is the Learn flag, the one byte in which a saved controller state may differ from
    // the file's.
    controller_state[12] = 0;
    EXPECT_EQ(SavedBytes(*fresh.controller()), controller_state);
    EXPECT_EQ((*file.controller_state)[12], preset.learn ? 1 : 0);
  }
}

TEST_F(GatePresetFiles, AHostSavingTheSameSettingsKeepsTheSameValues)
{
  for (const GatePreset& preset : GatePresets())
  {
    SCOPED_TRACE(std::string(preset.name));
    PluginInstance fresh(GateModule());
    fresh.Initialize();
    GateRun run(fresh);
    const GateControlValues values = GatePresetValues(preset);
    for (Vst::ParamID id = 0; id < values.size(); ++id)
    {
      // Learn starts an action and is not kept in the component's state, so sending it would add
      // nothing to compare.
      if (id != Id::learn)
      {
        run.Set(id, values[id]);
      }
    }
    // Run sends the pending changes with its first block, so one block of silence is enough to
    // bring the settings into the processor before its state is saved.
    run.Run(Signal(2, std::vector<double>(512)));
    const std::vector<std::uint8_t> saved = SavedBytes(*fresh.component());
    const PresetFile file = ReadBuilt(preset.name);
    // Only the sizes must match here. The host's route goes through normalized values, which can
    // change the last bits, so the values themselves are compared after a restore, within a
    // tolerance.
    ASSERT_EQ(saved.size(), file.component_state.size());

    // Both states restore to the same values on a new instance.
    const auto restored = [](const std::vector<std::uint8_t>& state)
    {
      PluginInstance instance(GateModule());
      instance.Initialize();
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>(state);
      EXPECT_EQ(instance.component()->setState(stream.get()), Vst::kResultOk);
      Ptr<MemoryStream> again = MakeObject<MemoryStream>(state);
      EXPECT_EQ(instance.controller()->setComponentState(again.get()), Vst::kResultOk);
      std::vector<double> plain;
      for (Vst::ParamID id = 0; id < gate_control_count; ++id)
      {
        // Read from the controller, which knows these values only through setComponentState.
        plain.push_back(
          instance.controller()->normalizedParamToPlain(id, instance.controller()->getParamNormalized(id)));
      }
      return plain;
    };
    const std::vector<double> from_host = restored(saved);
    const std::vector<double> from_file = restored(file.component_state);
    for (std::size_t id = 0; id < from_file.size(); ++id)
    {
      EXPECT_NEAR(from_host[id], from_file[id], 1e-9 * std::max(1.0, std::abs(from_file[id]))) << "parameter " << id;
    }
  }
}
} // namespace
} // namespace Varo::Testing
