/*
 * Drives the gate's editor view inside a real Win32 window and checks its size, its pixels and the
 * edits it reports. The fixture's Open wires a recording client, a frame and a host window to a
 * new view. The tests then send mouse messages to the editor window and read the client's call
 * list, or pump messages until the captured window matches the view's surface. Open has to run
 * before a test touches the view, and the view is removed before its window goes.
 */
#include "plugin/view/windows/win32_host.h"
#include "products/gate/editor/recording_gate_client.h"
#include "products/gate/editor/view_probes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace Varo::Testing
{
namespace
{
using namespace std::chrono_literals;
namespace Layout = GateLayout;

std::vector<LONG> ClientSize(HWND window)
{
  RECT area{};
  GetClientRect(window, &area);
  return {area.right - area.left, area.bottom - area.top};
}

// A host's frame that takes every size asked for: it resizes its window and
// tells the view, as hosts do.
class ResizingFrame final : public RefCounted<Vst::IPlugFrame>
{
public:
  // Records the request, then resizes the window before telling the view, so the view handles
  // onSize with its parent already at the new size.
  Vst::tresult resizeView(Vst::IPlugView* view, Vst::ViewRect* size) override
  {
    requests.push_back(*size);
    if (host != nullptr)
    {
      host->Resize(size->right - size->left, size->bottom - size->top);
    }
    view->onSize(size);
    return Vst::kResultTrue;
  }

  // Not owned. Open points it at the new window each time, as the frame outlives the windows the
  // scale test opens in turn.
  HostWindow* host = nullptr;
  std::vector<Vst::ViewRect> requests;

private:
  ~ResizingFrame() override = default;
};

class GateViewWindowsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { RegisterHostWindowClass(); }

  // The view is detached while its parent window still exists. It may already be null here, as the
  // scale test closes its own.
  void TearDown() override
  {
    if (view)
    {
      view->removed();
      view.reset();
    }
    host.reset();
  }

  void Open(int scale)
  {
    // Set before the view is made, which takes its first size from the saved scale: 125 gives 800
    // by 450.
    client.saved_scale = scale;
    view = MakeObject<GatePlugView>(client);
    Vst::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), Vst::kResultOk);
    host = std::make_unique<HostWindow>(0, 0, size.right, size.bottom);
    frame->host = host.get();
    view->setFrame(frame.get());
    ASSERT_EQ(view->attached(host->Handle(), Vst::kPlatformTypeHWND), Vst::kResultOk);
    ASSERT_NE(host->EditorWindow(), nullptr);
  }

  // Painting may need several messages, so this captures again until the window equals the surface
  // or 5 seconds pass. Returns the last count: 0 for a match, -1 if the sizes still differ.
  int DifferencesFromTheView()
  {
    int differences = -1;
    PumpUntil(
      [&]
      {
        const Bitmap& surface = view->Editor()->Surface();
        differences = Differences(host->Capture(surface.Width(), surface.Height()), surface);
        return differences == 0;
      },
      5s);
    return differences;
  }

  // SendMessageW returns once the window has handled the message, so the recorded calls can be
  // read straight after.
  void Send(UINT message, WPARAM keys, int x, int y)
  {
    SendMessageW(host->EditorWindow(), message, keys, Position(x, y));
  }

  RecordingGateClient client;
  Ptr<ResizingFrame> frame = MakeObject<ResizingFrame>();
  std::unique_ptr<HostWindow> host;
  Ptr<GatePlugView> view;
};

TEST_F(GateViewWindowsTest, ShowsTheViewAtEachScaleAtItsSize)
{
  const int sizes[][3] = {{100, 640, 360}, {125, 800, 450}, {150, 960, 540}, {175, 1120, 630}, {200, 1280, 720}};
  for (const auto& [scale, width, height] : sizes)
  {
    Open(scale);
    EXPECT_EQ(ClientSize(host->EditorWindow()), std::vector<LONG>({width, height})) << scale;
    // The private display is 1024 pixels wide: larger views show only in part.
    if (width <= 1024)
    {
      EXPECT_EQ(DifferencesFromTheView(), 0) << scale;
    }
    view->removed();
    view.reset();
    host.reset();
  }
}

TEST_F(GateViewWindowsTest, GesturesReachTheHostAsEditsAndMenus)
{
  Open(100);
  Pump(100ms);
  const Centre knob = CentreOf(view->Editor()->KnobArea(Layout::threshold));
  const double start = client.values[Layout::threshold];

  Send(WM_LBUTTONDOWN, MK_LBUTTON, knob.x, knob.y);
  Send(WM_MOUSEMOVE, MK_LBUTTON, knob.x, knob.y - 25);
  Send(WM_LBUTTONUP, 0, knob.x, knob.y - 25);
  ASSERT_EQ(client.calls.size(), 3u);
  EXPECT_EQ(client.calls[0], (HostCall{HostCall::begin, Layout::threshold}));
  // 25 pixels up adds 0.1 of the range. The client keeps each performed value, so later gestures
  // start from the last one.
  EXPECT_NEAR(client.calls[1].value, start + 0.1, 1e-9);
  EXPECT_EQ(client.calls[2], (HostCall{HostCall::end, Layout::threshold}));

  client.calls.clear();
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, knob.x, knob.y);
  Send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, knob.x, knob.y + 25);
  Send(WM_LBUTTONUP, MK_SHIFT, knob.x, knob.y + 25);
  ASSERT_EQ(client.calls.size(), 3u);
  // With Shift the same distance counts a tenth: 0.1 - 0.01 = 0.09.
  EXPECT_NEAR(client.calls[1].value, start + 0.09, 1e-9);

  // The wheel's position comes in screen coordinates.
  client.calls.clear();
  POINT screen{knob.x, knob.y};
  ClientToScreen(host->EditorWindow(), &screen);
  SendMessageW(host->EditorWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), Position(screen.x, screen.y));
  ASSERT_EQ(client.calls.size(), 3u);
  // One wheel notch adds 0.01, from 0.09 to 0.1, as a whole edit with begin and end.
  EXPECT_NEAR(client.calls[1].value, start + 0.1, 1e-9);

  client.calls.clear();
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, knob.x, knob.y);
  Send(WM_LBUTTONUP, 0, knob.x, knob.y);
  ASSERT_EQ(client.calls.size(), 3u);
  EXPECT_NEAR(client.calls[1].value, client.display.DefaultNormalized(Layout::threshold), 1e-9);

  client.calls.clear();
  Send(WM_RBUTTONDOWN, MK_RBUTTON, knob.x, knob.y);
  Send(WM_RBUTTONUP, 0, knob.x, knob.y);
  ASSERT_EQ(client.calls.size(), 1u);
  EXPECT_EQ(client.calls[0], (HostCall{HostCall::menu, Layout::threshold, 0, knob.x, knob.y}));
  EXPECT_EQ(DifferencesFromTheView(), 0);
}

TEST_F(GateViewWindowsTest, TheSizeMenuAsksTheHostToResizeAndFollows)
{
  Open(100);
  Pump(100ms);
  const Centre choice = CentreOf(view->Editor()->SizeChoiceArea(125));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, choice.x, choice.y);
  Send(WM_LBUTTONUP, 0, choice.x, choice.y);
  ASSERT_EQ(frame->requests.size(), 1u);
  EXPECT_EQ(std::vector<int>(
              {frame->requests[0].left, frame->requests[0].top, frame->requests[0].right, frame->requests[0].bottom}),
            std::vector<int>({0, 0, 800, 450}));
  EXPECT_EQ(ClientSize(host->EditorWindow()), std::vector<LONG>({800, 450}));
  EXPECT_EQ(DifferencesFromTheView(), 0);
}

TEST_F(GateViewWindowsTest, MetersMoveWithTheLevelsOnTheWindowsTimer)
{
  Open(100);
  EXPECT_EQ(DifferencesFromTheView(), 0);
  const Point quiet = view->Editor()->DetectorDot();
  client.PushLoudBlocks();
  // Nothing asks for a redraw here: the dot moves when the pumped timer takes the queued levels.
  EXPECT_TRUE(PumpUntil([&] { return view->Editor()->DetectorDot().x != quiet.x; }, 5s));
  EXPECT_EQ(DifferencesFromTheView(), 0);
}

TEST_F(GateViewWindowsTest, LosingTheCaptureEndsTheEdit)
{
  Open(100);
  const Centre knob = CentreOf(view->Editor()->KnobArea(Layout::mix));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, knob.x, knob.y);
  Send(WM_MOUSEMOVE, MK_LBUTTON, knob.x, knob.y + 10);
  // Another window takes the capture, as a host's dialog might.
  SetCapture(host->Handle());
  ReleaseCapture();
  Send(WM_LBUTTONUP, 0, knob.x, knob.y + 10);
  // Begin, perform and the end caused by the lost capture; the late release must not add a second
  // end.
  ASSERT_EQ(client.calls.size(), 3u);
  EXPECT_EQ(client.calls[2], (HostCall{HostCall::end, Layout::mix}));
}
} // namespace
} // namespace Varo::Testing
