#pragma once

#include "products/gate/editor/scratch_folder.h"

#include "base/presets/vst3_preset_file.h"
#include "hostlib/memory_stream.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/interfaces.h"
#include "products/gate/editor/gate_view_layout.h"
#include "products/gate/parameters/gate_presets.h"
#include "products/gate/parameters/gate_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace Varo::Testing
{
// The tests that choose presets in the built module's view, on each
// platform: they click where the view at 100 % puts its preset button and
// the menu's rows, in a user folder of the test's own, and read what the
// controller then has.
struct PresetMenuDriver
{
  // A press and a release of the left button at a point of the view.
  std::function<void(int x, int y)> click;
  // Serves the host's loop until `done` holds, for a few seconds at most.
  std::function<bool(const std::function<bool()>& done)> serve_until;
};

inline void ClickCentre(const PresetMenuDriver& driver, const Rect& area)
{
  driver.click((area.left + area.right) / 2, (area.top + area.bottom) / 2);
}

inline void ClickPresetRow(const PresetMenuDriver& driver, int row)
{
  GateViewLayout layout(100);
  layout.SetPresetMenuRows(GateLayout::preset_menu_rows);
  ClickCentre(driver, layout.PresetButton());
  ClickCentre(driver, layout.PresetRowArea(row));
}

// The controller's values are `plain`'s, Bypass aside; Learn as `learn`.
inline bool ControllerHas(PluginInstance& instance, GateControlValues plain, double learn)
{
  Vst::IEditController& controller = *instance.controller();
  plain[gate_learn] = learn;
  for (int id = 0; id < gate_control_count; ++id)
  {
    const auto param = static_cast<Vst::ParamID>(id);
    const double expected = controller.plainParamToNormalized(param, plain[static_cast<std::size_t>(id)]);
    if (id != gate_bypass && std::abs(controller.getParamNormalized(param) - expected) > 1e-9)
    {
      return false;
    }
  }
  return true;
}

// Chooses a factory preset, then a preset file of the user's, then saves,
// all through the view's mouse events; `user_folder` is where the module
// finds the user's presets.
inline void ChoosePresetsThroughTheView(PluginInstance& instance, const std::filesystem::path& user_folder,
                                        const PresetMenuDriver& driver)
{
  const auto bank = static_cast<int>(GatePresets().size());
  int kick = 0;
  while (GatePresets()[static_cast<std::size_t>(kick)].name != "Kick")
  {
    ++kick;
  }
  const GateControlValues kick_values = GatePresetValues(GatePresets()[static_cast<std::size_t>(kick)]);
  ClickPresetRow(driver, kick);
  // Kick starts Learn.
  EXPECT_TRUE(driver.serve_until([&] { return ControllerHas(instance, kick_values, 1); }))
    << "the controller has Kick's values";

  GateControlValues mine = GatePresetValues(*FindGatePreset("Toms"));
  mine[gate_learn] = 0;
  mine[gate_threshold] = -33;
  mine[gate_mix] = 0.5;
  std::filesystem::create_directories(user_folder);
  const PresetFile file{"C5F5EF541C944976846D117B56A46680", GateStateBytes(mine), std::nullopt,
                        PresetInfo{"Floor tom", "mine"}};
  const std::vector<std::uint8_t> bytes = PresetFileBytes(file);
  std::ofstream(user_folder / "Floor tom.vstpreset", std::ios::binary)
    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // After the bank, the heading, then the user's one preset.
  ClickPresetRow(driver, bank + 1);
  EXPECT_TRUE(driver.serve_until([&] { return ControllerHas(instance, mine, 0); }))
    << "the controller has the user's preset's values";

  // Then the row that saves.
  ClickPresetRow(driver, bank + 2);
  const std::filesystem::path saved = user_folder / "Floor tom 2.vstpreset";
  EXPECT_TRUE(driver.serve_until([&] { return std::filesystem::exists(saved); })) << saved;
  std::ifstream stream(saved, std::ios::binary);
  const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  const PresetReadResult read = ReadPresetFile(written, "C5F5EF541C944976846D117B56A46680");
  ASSERT_TRUE(read.preset) << read.error;
  // Back to Kick, then the saved file restored as a host restores a preset:
  // the values are the user's preset's again.
  ClickPresetRow(driver, kick);
  EXPECT_TRUE(driver.serve_until([&] { return ControllerHas(instance, kick_values, 1); }));
  const Ptr<MemoryStream> component = MakeObject<MemoryStream>(read.preset->component_state);
  ASSERT_EQ(instance.component()->setState(component.get()), Vst::kResultOk);
  const Ptr<MemoryStream> controller = MakeObject<MemoryStream>(read.preset->component_state);
  ASSERT_EQ(instance.controller()->setComponentState(controller.get()), Vst::kResultOk);
  EXPECT_TRUE(ControllerHas(instance, mine, 0));
  ASSERT_TRUE(read.preset->info);
  EXPECT_EQ(read.preset->info->name, "Floor tom 2");
}
} // namespace Varo::Testing
