#include "plugin/view/windows/win32_host.h"
#include "products/gate/editor/module_view_audio.h"
#include "products/gate/editor/module_view_places.h"
#include "products/gate/editor/module_view_presets.h"

#include "hostlib/module.h"
#include "hostlib/mono_processing.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/interfaces.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Varo::Testing
{
namespace
{
using namespace std::chrono_literals;

// VaroGate's module loaded as a Windows host loads it, its editor in a
// pop-up window under Wine, audio of known levels run through it.
class GateModuleViewWindowsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { RegisterHostWindowClass(); }

  void SetUp() override
  {
    instance = std::make_unique<PluginInstance>(std::make_shared<const Module>(VARO_GATE_MODULE_PATH));
    instance->Initialize();
    ASSERT_NO_FATAL_FAILURE(OpenViewAt100(*instance, view));
    host = std::make_unique<HostWindow>(0, 0, 640, 360);
    ASSERT_EQ(view->attached(host->Handle(), Vst::kPlatformTypeHWND), Vst::kResultOk);
    processing = std::make_unique<MonoProcessing>(*instance, ProcessingSetup{module_sample_rate, module_block});
  }

  void TearDown() override
  {
    processing.reset();
    if (view)
    {
      view->removed();
      view.reset();
    }
    host.reset();
    instance.reset();
  }

  // A second of a 1 kHz sine with the given peak, then the window's timer
  // served until the view has shown it.
  void Play(double peak_db)
  {
    ASSERT_NO_FATAL_FAILURE(PlaySine(*processing, peak_db, [](int) {}));
    Pump(400ms);
  }

  std::unique_ptr<PluginInstance> instance;
  Ptr<Vst::IPlugView> view;
  std::unique_ptr<HostWindow> host;
  std::unique_ptr<MonoProcessing> processing;
};

TEST_F(GateModuleViewWindowsTest, MetersAndTheCurveDotStandWhereTheLevelsPutThem)
{
  ASSERT_NE(host->EditorWindow(), nullptr);
  Pump(200ms);
  const Bitmap silent = host->Capture(640, 360);
  EXPECT_NE(Colour(silent, meter_x, MeterY(-20) + 3), open_colour);

  Play(-20);
  const Bitmap loud = host->Capture(640, 360);
  EXPECT_EQ(Colour(loud, meter_x, MeterY(-20) + 2), open_colour);
  EXPECT_NE(Colour(loud, meter_x, MeterY(-20) - 2), open_colour);
  const double detector = -20 - 10 * std::log10(2.0);
  EXPECT_EQ(Colour(loud, CurveX(detector), CurveY(detector)), open_colour);

  Play(-45);
  const Bitmap quiet = host->Capture(640, 360);
  const double low = -45 - 10 * std::log10(2.0);
  EXPECT_EQ(Colour(quiet, CurveX(low), CurveY(low - 40)), closed_colour);
  EXPECT_EQ(Colour(quiet, meter_x, MeterY(-45) + 2), open_colour);
  EXPECT_NE(Colour(quiet, meter_x, MeterY(-20) + 2), open_colour);
}

// The user folder is USERPROFILE's, as on a user's machine: the test points
// USERPROFILE to a folder of its own while the view is open.
TEST_F(GateModuleViewWindowsTest, ChoosingPresetsInTheMenuGivesTheControllerTheirValues)
{
  ScratchFolder home;
  const char* const old_profile = std::getenv("USERPROFILE");
  const std::string restore = old_profile != nullptr ? old_profile : "";
  ASSERT_EQ(_putenv_s("USERPROFILE", home.path.string().c_str()), 0);
  ASSERT_NE(host->EditorWindow(), nullptr);
  Pump(100ms);
  const PresetMenuDriver driver{[&](int x, int y)
                                {
                                  SendMessageW(host->EditorWindow(), WM_LBUTTONDOWN, MK_LBUTTON, Position(x, y));
                                  SendMessageW(host->EditorWindow(), WM_LBUTTONUP, 0, Position(x, y));
                                  Pump(100ms);
                                },
                                [&](const std::function<bool()>& done) { return PumpUntil(done, 5s); }};
  ChoosePresetsThroughTheView(*instance, home.path / "Documents" / "VST3 Presets" / "Ketterwood" / "VaroGate", driver);
  _putenv_s("USERPROFILE", restore.c_str());
}
} // namespace
} // namespace Varo::Testing
