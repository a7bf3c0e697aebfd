// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "plugin/view/linux/x11_pointer_events.h"
#include "products/gate/editor/module_view_audio.h"
#include "products/gate/editor/module_view_places.h"
#include "products/gate/editor/module_view_presets.h"

#include "tools/view_host/linux/host_window.h"
#include "tools/view_host/linux/run_loop_frame.h"
#include "tools/view_host/linux/virtual_display.h"

#include "hostlib/module.h"
#include "hostlib/mono_processing.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/interfaces.h"

#include <X11/Xlib.h>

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

// VaroGate's module loaded as a Linux host loads it, its editor in a window
// of a private X server, audio of known levels run through it.
class GateModuleViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!VirtualDisplay::Available())
    {
      GTEST_SKIP() << "Xvfb is not installed; scripts/setup installs it";
    }
    std::string error;
    server = VirtualDisplay::Start(error);
    ASSERT_TRUE(server) << error;
    setenv("DISPLAY", server->Name().c_str(), 1);
    display = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(display, nullptr);
    instance = std::make_unique<PluginInstance>(std::make_shared<const Module>(VARO_GATE_MODULE_PATH));
    instance->Initialize();
    ASSERT_NO_FATAL_FAILURE(OpenViewAt100(*instance, view));
    window = std::make_unique<X11HostWindow>(display, 0, 0, 640, 360);
    view->setFrame(frame.get());
    ASSERT_EQ(view->attached(window->ParentHandle(), Vst::kPlatformTypeX11EmbedWindowID), Vst::kResultOk);
    processing = std::make_unique<MonoProcessing>(*instance, ProcessingSetup{module_sample_rate, module_block});
  }

  void TearDown() override
  {
    processing.reset();
    if (view)
    {
      view->removed();
      view->setFrame(nullptr);
      view.reset();
    }
    window.reset();
    instance.reset();
    if (display != nullptr)
    {
      XCloseDisplay(display);
    }
  }

  // A second of a 1 kHz sine with the given peak, then the run loop served
  // until the view has shown it.
  void Play(double peak_db)
  {
    ASSERT_NO_FATAL_FAILURE(PlaySine(*processing, peak_db,
                                     [this](int start)
                                     {
                                       if (start % (module_block * 20) == 0)
                                       {
                                         frame->Run(1ms);
                                       }
                                     }));
    frame->Run(300ms);
  }

  std::unique_ptr<VirtualDisplay> server;
  Display* display = nullptr;
  std::unique_ptr<PluginInstance> instance;
  Ptr<Vst::IPlugView> view;
  std::unique_ptr<X11HostWindow> window;
  Ptr<RunLoopFrame> frame = MakeObject<RunLoopFrame>();
  std::unique_ptr<MonoProcessing> processing;
};

TEST_F(GateModuleViewTest, MetersAndTheCurveDotStandWhereTheLevelsPutThem)
{
  frame->Run(200ms);
  const Bitmap silent = window->Capture();
  // Silence: nothing on the input meter.
  EXPECT_NE(Colour(silent, meter_x, MeterY(-20) + 3), open_colour);

  // A sine peaking at -20 dB: its mean square is 3 dB lower, above the
  // -40 dB threshold, so the gate is open and passes it unchanged.
  Play(-20);
  const Bitmap loud = window->Capture();
  EXPECT_EQ(Colour(loud, meter_x, MeterY(-20) + 2), open_colour);
  EXPECT_NE(Colour(loud, meter_x, MeterY(-20) - 2), open_colour);
  const double detector = -20 - 10 * std::log10(2.0);
  EXPECT_EQ(Colour(loud, CurveX(detector), CurveY(detector)), open_colour);

  // At -45 dB peak (-48 dB mean square, below the closing level of -43 dB)
  // the gate closes, and the range takes 40 dB off: the dot sits at -88 dB
  // on the output axis, grey.
  Play(-45);
  const Bitmap quiet = window->Capture();
  const double low = -45 - 10 * std::log10(2.0);
  EXPECT_EQ(Colour(quiet, CurveX(low), CurveY(low - 40)), closed_colour);
  EXPECT_NE(Colour(quiet, CurveX(detector), CurveY(detector)), open_colour);
  // The input meter fell with the level.
  EXPECT_NE(Colour(quiet, meter_x, MeterY(-20) + 2), open_colour);
  EXPECT_EQ(Colour(quiet, meter_x, MeterY(-45) + 2), open_colour);
}

// The user folder is HOME's, as on a user's machine: the test points HOME to
// a folder of its own while the view is open.
TEST_F(GateModuleViewTest, ChoosingPresetsInTheMenuGivesTheControllerTheirValues)
{
  ScratchFolder home;
  const char* const old_home = std::getenv("HOME");
  const std::string restore = old_home != nullptr ? old_home : "";
  setenv("HOME", home.path.c_str(), 1);
  frame->Run(100ms);
  const std::vector<Window> children = window->Children();
  ASSERT_EQ(children.size(), 1u);
  Time time = 1000;
  const PresetMenuDriver driver{
    [&](int x, int y)
    {
      for (const int type : {ButtonPress, ButtonRelease})
      {
        XEvent event{};
        event.xbutton = PointerEventIn<XButtonEvent>(display, children[0], type, x, y,
                                                     type == ButtonPress ? 0u : Button1Mask, time += 100);
        event.xbutton.button = Button1;
        XSendEvent(display, children[0], False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
      }
      XSync(display, False);
      frame->Run(100ms);
    },
    [&](const std::function<bool()>& done) { return frame->RunUntil(done, 5s); }};
  ChoosePresetsThroughTheView(*instance, home.path / ".vst3" / "presets" / "Ketterwood" / "VaroGate", driver);
  setenv("HOME", restore.c_str(), 1);
}
} // namespace
} // namespace Varo::Testing
