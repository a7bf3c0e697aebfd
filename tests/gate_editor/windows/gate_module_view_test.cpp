/*
 * Opens the gate's editor in a host window, plays tones of known level and compares single pixels
 * with the places those levels should light. Play sends the audio and then pumps messages, since
 * the picture can only change while the window's messages are served; Capture takes what is there
 * after that. The fixture builds the processing last and drops it first, because it works on the
 * instance.
 */
#include "module_view_places.h"
#include "win32_host.h"

#include "host/vst3/interfaces.h"
#include "tools/hostlib/mono_processing.h"
#include "tools/hostlib/module.h"
#include "tools/hostlib/plugin_instance.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace Varo::Testing
{
namespace
{
using namespace std::chrono_literals;

constexpr double sample_rate = 48000;
constexpr int block = 480;

std::uint32_t Colour(const Bitmap& picture, int x, int y)
{
  // Drops the top byte, so that only the three colour bytes are compared.
  return picture.At(x, y) & 0xFFFFFFu;
}

// VaroGate's module loaded as a Windows host loads it, its editor in a
// pop-up window under Wine, audio of known levels run through it.
class GateModuleViewWindowsTest : public ::testing::Test
{
protected:
  // Once for the suite, before the first HostWindow: Windows refuses to register the same class
  // name twice in a process.
  static void SetUpTestSuite() { RegisterHostWindowClass(); }

  void SetUp() override
  {
    instance = std::make_unique<PluginInstance>(std::make_shared<const Module>(VARO_GATE_MODULE_PATH));
    instance->Initialize();
    ASSERT_NE(instance->controller(), nullptr);
    // createView hands over a reference, which adopt takes without adding another.
    view = Ptr<Vst::IPlugView>::adopt(instance->controller()->createView("editor"));
    ASSERT_TRUE(view);
    const auto scaling = view.query<Vst::IPlugViewContentScaleSupport>();
    ASSERT_TRUE(scaling);
    // Set before the size is asked for, so that the view is 640 by 360 and the pixel places used
    // in the test hold.
    ASSERT_EQ(scaling->setContentScaleFactor(1.0f), Vst::kResultOk);
    Vst::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), Vst::kResultOk);
    ASSERT_EQ(size.right - size.left, 640);
    ASSERT_EQ(size.bottom - size.top, 360);
    host = std::make_unique<HostWindow>(640, 360);
    ASSERT_EQ(view->attached(host->Handle(), Vst::kPlatformTypeHWND), Vst::kResultOk);
    processing = std::make_unique<MonoProcessing>(*instance, ProcessingSetup{sample_rate, block});
  }

  // Runs even when an assertion stopped SetUp halfway, hence the check for a view. The view is
  // removed while its parent window still exists, and the instance goes last because the view's
  // code lives in its module.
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
    const double amplitude = std::pow(10.0, peak_db / 20);
    std::vector<float> input(block);
    std::vector<float> output(block);
    // 48000 samples in blocks of 480 are 100 calls. The phase comes from start + index, so the
    // sine runs on across block edges.
    for (int start = 0; start < static_cast<int>(sample_rate); start += block)
    {
      for (int index = 0; index < block; ++index)
      {
        input[static_cast<std::size_t>(index)] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 1000 * (start + index) / sample_rate));
      }
      ASSERT_EQ(processing->Process(std::span<const float>(input), std::span<float>(output)), Vst::kResultOk);
    }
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
  // The spot is dark before any audio, so finding it lit later is due to Play.
  EXPECT_NE(Colour(silent, meter_x, MeterY(-20) + 3), open_colour);

  Play(-20);
  const Bitmap loud = host->Capture(640, 360);
  // y grows downwards: two pixels below the -20 dB mark is inside the bar, two above is past its
  // end.
  EXPECT_EQ(Colour(loud, meter_x, MeterY(-20) + 2), open_colour);
  EXPECT_NE(Colour(loud, meter_x, MeterY(-20) - 2), open_colour);
  // The dot stands at the sine's RMS level, 3.01 dB under its peak: -23.01 for a peak of -20,
  // while the meter shows the peak itself.
  const double detector = -20 - 10 * std::log10(2.0);
  EXPECT_EQ(Colour(loud, CurveX(detector), CurveY(detector)), open_colour);

  Play(-45);
  const Bitmap quiet = host->Capture(640, 360);
  const double low = -45 - 10 * std::log10(2.0);
  // The closed gate puts the dot 40 dB under the input: -48.01 dB in, -88.01 dB out.
  EXPECT_EQ(Colour(quiet, CurveX(low), CurveY(low - 40)), closed_colour);
  EXPECT_EQ(Colour(quiet, meter_x, MeterY(-45) + 2), open_colour);
  // The bar must also have come down from the louder tone played before.
  EXPECT_NE(Colour(quiet, meter_x, MeterY(-20) + 2), open_colour);
}
} // namespace
} // namespace Varo::Testing
