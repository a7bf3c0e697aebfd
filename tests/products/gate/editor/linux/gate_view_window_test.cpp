// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "plugin/view/linux/x11_pointer_events.h"
#include "products/gate/editor/recording_gate_client.h"
#include "products/gate/editor/view_probes.h"

#include "tools/view_host/linux/host_window.h"
#include "tools/view_host/linux/run_loop_frame.h"
#include "tools/view_host/linux/virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Varo::Testing
{
namespace
{
using namespace std::chrono_literals;
namespace Layout = GateLayout;

// VaroGate's view in the host's top-level window of a private X server, the
// host's run loop served by the test, events sent as the server would.
class GateViewWindowTest : public ::testing::Test
{
protected:
  // Runs once for the whole suite: the tests share one X server, while each opens its own
  // connection in SetUp.
  static void SetUpTestSuite()
  {
    if (VirtualDisplay::Available())
    {
      // 1400 by 800 holds the largest view, 1280 by 720 at 200 %, with the host window placed at
      // 20, 20. A failed start leaves the pointer empty and its reason in setup_error, which SetUp
      // reports for each test.
      display_server = VirtualDisplay::Start(setup_error, 1400, 800);
      if (display_server)
      {
        // Code in this process that opens the default display now reaches the private server.
        setenv("DISPLAY", display_server->Name().c_str(), 1);
      }
    }
  }

  static void TearDownTestSuite() { display_server.reset(); }

  void SetUp() override
  {
    if (!VirtualDisplay::Available())
    {
      // A skip ends SetUp before the connection is opened, and GoogleTest still calls TearDown,
      // which is why that one checks for null.
      GTEST_SKIP() << "Xvfb is not installed; scripts/setup installs it";
    }
    ASSERT_TRUE(display_server) << setup_error;
    display = XOpenDisplay(display_server->Name().c_str());
    ASSERT_NE(display, nullptr);
  }

  // Takes things down in reverse order of use: the view leaves its parent window while that
  // exists, and the window goes before the connection it was made on. A test that called removed()
  // itself and kept its view gets a second call here.
  void TearDown() override
  {
    if (view)
    {
      view->removed();
      view->setFrame(nullptr);
      view.reset();
    }
    host_window.reset();
    if (display != nullptr)
    {
      XCloseDisplay(display);
    }
  }

  // Makes the view at `scale` (as if the user had chosen it before) and
  // shows it in a host window of the size the view asks for.
  void Open(int scale)
  {
    // Set before the view is made, so that its first getSize already answers for this scale: 150
    // gives a host window of 960 by 540.
    client.saved_scale = scale;
    view = MakeObject<GatePlugView>(client);
    Vst::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), Vst::kResultOk);
    host_window = std::make_unique<X11HostWindow>(display, 20, 20, size.right - size.left, size.bottom - size.top);
    // Plays the host's part in a resize: the window takes the size asked for, and true accepts the
    // request. A test can put a refusing handler in its place.
    frame->SetResizeHandler(
      [this](const Vst::ViewRect& rect)
      {
        host_window->Resize(rect.right - rect.left, rect.bottom - rect.top);
        return true;
      });
    ASSERT_EQ(view->setFrame(frame.get()), Vst::kResultOk);
    ASSERT_EQ(view->attached(host_window->ParentHandle(), Vst::kPlatformTypeX11EmbedWindowID), Vst::kResultOk);
    ASSERT_NE(view->Editor(), nullptr);
  }

  // Asks the server anew each time. Answers 0, which is no window in X, unless the host window has
  // exactly one child.
  Window EditorWindow() const
  {
    const std::vector<Window> children = host_window->Children();
    return children.size() == 1 ? children[0] : 0;
  }

  // A vector, so that one EXPECT_EQ compares both sides and prints them on failure.
  std::vector<int> Size(Window window) const
  {
    const WindowGeometry geometry = GeometryOf(display, window);
    return {static_cast<int>(geometry.width), static_cast<int>(geometry.height)};
  }

  // Serves the run loop until the host's window shows what the view drew;
  // answers how many pixels still differ.
  int DifferencesFromTheView()
  {
    // Stays -1 if no comparison was ever made, so that this cannot pass for a match. On a timeout
    // the last count is the answer.
    int differences = -1;
    frame->RunUntil(
      [&]
      {
        differences = Differences(host_window->Capture(), view->Editor()->Surface());
        return differences == 0;
      },
      5s);
    return differences;
  }

  // `state` is what was held just before the event, as X defines it: a plain press carries 0, its
  // release the button's own mask. The times are the test's own, so the gap between clicks does
  // not depend on how fast the test runs.
  void SendButton(int type, unsigned int button, int x, int y, unsigned int state, Time time)
  {
    XEvent event{};
    event.xbutton = PointerEventIn<XButtonEvent>(display, EditorWindow(), type, x, y, state, time);
    event.xbutton.button = button;
    // xany overlays the button event, so this is the window already filled in above. The mask
    // picks the receivers: clients that selected such events on that window.
    XSendEvent(display, event.xany.window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
  }

  void SendMotion(int x, int y, unsigned int state, Time time)
  {
    XEvent event{};
    event.xmotion = PointerEventIn<XMotionEvent>(display, EditorWindow(), MotionNotify, x, y, state, time);
    XSendEvent(display, event.xany.window, False, PointerMotionMask, &event);
  }

  // Until the client has seen `count` calls, for a few seconds at most.
  void Serve(std::size_t count)
  {
    // Pushes the events sent so far out to the server before the wait begins.
    XSync(display, False);
    EXPECT_TRUE(frame->RunUntil([&] { return client.calls.size() >= count; }, 5s))
      << client.calls.size() << " calls of " << count;
    // Time for calls beyond `count` to arrive, so that the exact counts checked after Serve also
    // catch one too many.
    frame->Run(50ms);
  }

  inline static std::unique_ptr<VirtualDisplay> display_server;
  inline static std::string setup_error;

  Display* display = nullptr;
  std::unique_ptr<X11HostWindow> host_window;
  Ptr<RunLoopFrame> frame = MakeObject<RunLoopFrame>();
  // Declared before the view that reports to it, so that it is destroyed after it.
  RecordingGateClient client;
  Ptr<GatePlugView> view;
};

TEST_F(GateViewWindowTest, ShowsTheViewAtEachScaleAtItsSize)
{
  // Scale, width and height, each a multiple of 640 by 360: at 175 %, 1120 by 630.
  const int sizes[][3] = {{100, 640, 360}, {125, 800, 450}, {150, 960, 540}, {175, 1120, 630}, {200, 1280, 720}};
  for (const auto& [scale, width, height] : sizes)
  {
    Open(scale);
    const Window window = EditorWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(Size(window), std::vector<int>({width, height})) << scale;
    EXPECT_EQ(DifferencesFromTheView(), 0) << scale;
    // The editor's window must be gone from its parent at once. Dropping the view then lets the
    // next pass open another in the same fixture.
    view->removed();
    EXPECT_TRUE(host_window->Children().empty());
    view.reset();
  }
}

// With no scale from the host and none chosen before, the desktop's
// resolution decides: Xft.dpi 144 is 150 %, 120 is 125 %.
TEST_F(GateViewWindowTest, TakesTheDesktopsResolutionWhenTheHostGivesNoScale)
{
  // The root window's property in which X desktops publish their resources, Xft.dpi among them.
  const Atom resources = XInternAtom(display, "RESOURCE_MANAGER", False);
  const auto publish = [&](const std::string& text)
  {
    XChangeProperty(display, DefaultRootWindow(display), resources, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // The new text must have reached the server before a view looks for it.
    XSync(display, False);
  };
  const int expected[][2] = {{144, 960}, {120, 800}, {96, 640}};
  for (const auto& [dpi, width] : expected)
  {
    publish("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n");
    // A new view for each resolution, never attached; its size alone tells the scale. 96 dpi is
    // 100 %, so 120 / 96 = 1.25 makes 640 wide into 800.
    const Ptr<GatePlugView> fresh = MakeObject<GatePlugView>(client);
    Vst::ViewRect size{};
    fresh->getSize(&size);
    EXPECT_EQ(size.right - size.left, width) << dpi;
  }
  // The server outlives this test, and a resolution left behind could set the size of a later
  // test's view.
  XDeleteProperty(display, DefaultRootWindow(display), resources);
  XSync(display, False);
}

TEST_F(GateViewWindowTest, RefreshesAboutThirtyTimesASecondOnTheHostsRunLoop)
{
  Open(100);
  // A period of 33 ms is about 30 calls a second.
  EXPECT_EQ(frame->TimerPeriods(), std::vector<Vst::uint64>{33});
  EXPECT_EQ(frame->EventHandlerCount(), 1u);
  view->removed();
  // A timer left registered would have the host calling a view it has removed.
  EXPECT_TRUE(frame->TimerPeriods().empty());
}

// Every gesture through the window, with what the host hears.
TEST_F(GateViewWindowTest, GesturesReachTheHostAsEditsAndMenus)
{
  Open(100);
  frame->Run(100ms);
  const GateView& editor = *view->Editor();
  const Centre knob = CentreOf(editor.KnobArea(Layout::threshold));
  // Read before the first drag, since the edits below add up from here.
  const double start = client.values[Layout::threshold];
  Time time = 1000;

  // Drag up by 25 pixels: a tenth of the range.
  SendButton(ButtonPress, Button1, knob.x, knob.y, 0, time);
  SendMotion(knob.x, knob.y - 25, Button1Mask, time + 20);
  SendButton(ButtonRelease, Button1, knob.x, knob.y - 25, Button1Mask, time + 40);
  Serve(3);
  ASSERT_EQ(client.calls.size(), 3u);
  EXPECT_EQ(client.calls[0], (HostCall{HostCall::begin, Layout::threshold}));
  EXPECT_NEAR(client.calls[1].value, start + 0.1, 1e-9);
  EXPECT_EQ(client.calls[2], (HostCall{HostCall::end, Layout::threshold}));

  // With Shift: ten times finer.
  client.calls.clear();
  // The jump of two seconds keeps this press from pairing with the last one as a double-click.
  time += 2000;
  SendButton(ButtonPress, Button1, knob.x, knob.y, ShiftMask, time);
  SendMotion(knob.x, knob.y + 25, Button1Mask | ShiftMask, time + 20);
  SendButton(ButtonRelease, Button1, knob.x, knob.y + 25, Button1Mask | ShiftMask, time + 40);
  Serve(3);
  ASSERT_EQ(client.calls.size(), 3u);
  // The first drag's 0.1 still stands; 25 pixels down with Shift take off 0.01, which leaves start
  // + 0.09.
  EXPECT_NEAR(client.calls[1].value, start + 0.1 - 0.01, 1e-9);

  // The wheel: a notch up is a hundredth, as one edit.
  client.calls.clear();
  time += 2000;
  // X reports the wheel as buttons: 4 is a notch up. Press and release together must give a single
  // begin, perform and end.
  SendButton(ButtonPress, Button4, knob.x, knob.y, 0, time);
  SendButton(ButtonRelease, Button4, knob.x, knob.y, 0, time + 10);
  Serve(3);
  ASSERT_EQ(client.calls.size(), 3u);
  EXPECT_NEAR(client.calls[1].value, start + 0.09 + 0.01, 1e-9);

  // A double-click: back to the default, as one edit after the first click's
  // empty one.
  client.calls.clear();
  time += 2000;
  SendButton(ButtonPress, Button1, knob.x, knob.y, 0, time);
  SendButton(ButtonRelease, Button1, knob.x, knob.y, Button1Mask, time + 50);
  SendButton(ButtonPress, Button1, knob.x, knob.y, 0, time + 150);
  SendButton(ButtonRelease, Button1, knob.x, knob.y, Button1Mask, time + 200);
  // Two calls from the first click, begin and end, and three from the second, which comes 150 ms
  // after it.
  Serve(5);
  ASSERT_EQ(client.calls.size(), 5u);
  EXPECT_EQ(client.calls[0], (HostCall{HostCall::begin, Layout::threshold}));
  EXPECT_EQ(client.calls[1], (HostCall{HostCall::end, Layout::threshold}));
  EXPECT_EQ(client.calls[2], (HostCall{HostCall::begin, Layout::threshold}));
  EXPECT_NEAR(client.calls[3].value, client.display.DefaultNormalized(Layout::threshold), 1e-9);
  EXPECT_EQ(client.calls[4], (HostCall{HostCall::end, Layout::threshold}));

  // The right button: the host's menu at the pointer, no edit.
  client.calls.clear();
  time += 2000;
  SendButton(ButtonPress, Button3, knob.x, knob.y, 0, time);
  SendButton(ButtonRelease, Button3, knob.x, knob.y, Button3Mask, time + 40);
  // One call in all: neither the press nor the release of this button may open an edit.
  Serve(1);
  ASSERT_EQ(client.calls.size(), 1u);
  EXPECT_EQ(client.calls[0], (HostCall{HostCall::menu, Layout::threshold, 0, knob.x, knob.y}));

  // The knob's text shows the value the host now has.
  EXPECT_EQ(DifferencesFromTheView(), 0);
}

TEST_F(GateViewWindowTest, TheSizeMenuAsksTheHostToResizeAndFollows)
{
  Open(100);
  frame->Run(100ms);
  const Centre choice = CentreOf(view->Editor()->SizeChoiceArea(150));
  SendButton(ButtonPress, Button1, choice.x, choice.y, 0, 1000);
  SendButton(ButtonRelease, Button1, choice.x, choice.y, Button1Mask, 1040);
  Serve(1);
  ASSERT_EQ(frame->ResizeRequests().size(), 1u);
  const Vst::ViewRect asked = frame->ResizeRequests()[0];
  EXPECT_EQ(std::vector<int>({asked.left, asked.top, asked.right, asked.bottom}), std::vector<int>({0, 0, 960, 540}));
  EXPECT_EQ(client.calls.back(), (HostCall{HostCall::scale, 150}));
  EXPECT_EQ(view->ScalePercent(), 150);
  EXPECT_EQ(Size(EditorWindow()), std::vector<int>({960, 540}));
  EXPECT_EQ(DifferencesFromTheView(), 0);

  // A host that refuses keeps the view as it is.
  frame->SetResizeHandler([](const Vst::ViewRect&) { return false; });
  // Looked up again, because the view is now drawn at 150 %.
  const Centre smaller = CentreOf(view->Editor()->SizeChoiceArea(100));
  SendButton(ButtonPress, Button1, smaller.x, smaller.y, 0, 3000);
  SendButton(ButtonRelease, Button1, smaller.x, smaller.y, Button1Mask, 3040);
  XSync(display, False);
  // A refusal brings no client call to wait for, so the loop is served for a fixed time.
  frame->Run(200ms);
  // The second request proves that the click arrived; without it, an unchanged size would prove
  // nothing.
  EXPECT_EQ(frame->ResizeRequests().size(), 2u);
  EXPECT_EQ(view->ScalePercent(), 150);
  EXPECT_EQ(Size(EditorWindow()), std::vector<int>({960, 540}));
}

TEST_F(GateViewWindowTest, FollowsTheHostsContentScaleAndHoldsItsSizesToTheFive)
{
  Open(100);
  EXPECT_EQ(view->setContentScaleFactor(2.0f), Vst::kResultOk);
  // Checked without serving the run loop: the request has to come from within the call itself.
  ASSERT_EQ(frame->ResizeRequests().size(), 1u);
  EXPECT_EQ(frame->ResizeRequests()[0].right, 1280);
  EXPECT_EQ(frame->ResizeRequests()[0].bottom, 720);
  EXPECT_EQ(Size(EditorWindow()), std::vector<int>({1280, 720}));
  EXPECT_EQ(DifferencesFromTheView(), 0);

  EXPECT_EQ(view->canResize(), Vst::kResultTrue);
  // 900 by 500 lies between 800 by 450 and 960 by 540 and goes to the nearer, 960 by 540. The
  // corner at 10, 10 stays where it was.
  Vst::ViewRect dragged{10, 10, 10 + 900, 10 + 500};
  EXPECT_EQ(view->checkSizeConstraint(&dragged), Vst::kResultTrue);
  EXPECT_EQ(std::vector<int>({dragged.left, dragged.top, dragged.right, dragged.bottom}),
            std::vector<int>({10, 10, 10 + 960, 10 + 540}));
  // Here the host leads: it sizes its own window first, then tells the view through onSize.
  host_window->Resize(960, 540);
  EXPECT_EQ(view->onSize(&dragged), Vst::kResultOk);
  Vst::ViewRect size{};
  view->getSize(&size);
  EXPECT_EQ(std::vector<int>({size.right, size.bottom}), std::vector<int>({960, 540}));
  EXPECT_EQ(Size(EditorWindow()), std::vector<int>({960, 540}));
}

TEST_F(GateViewWindowTest, MetersAndTheCurveDotMoveWithTheAudiosLevels)
{
  Open(150);
  EXPECT_EQ(DifferencesFromTheView(), 0);
  const Bitmap quiet = host_window->Capture();
  const Point quiet_dot = view->Editor()->DetectorDot();
  client.PushLoudBlocks();
  // Levels reach the picture only as the run loop is served, so this waits for the dot to move.
  frame->RunUntil([&] { return view->Editor()->DetectorDot().x != quiet_dot.x; }, 5s);
  EXPECT_EQ(DifferencesFromTheView(), 0);
  const Bitmap loud = host_window->Capture();
  const Point dot = view->Editor()->DetectorDot();
  EXPECT_GT(dot.x, quiet_dot.x);
  // Window y grows downwards, so a higher level has a smaller y.
  EXPECT_LT(dot.y, quiet_dot.y);
  // The meter bar now reaches up to its level, in the window.
  const auto meter_x = static_cast<int>((528 + 102 / 6) * 1.5);
  // The column is 528 + 17 = 545, times 1.5 is 817.5, cut to 817. InputMeterTop is used unscaled,
  // and 3 pixels below it lies inside the bar.
  const auto meter_y = static_cast<int>(view->Editor()->InputMeterTop()) + 3;
  EXPECT_NE(quiet.At(meter_x, meter_y), loud.At(meter_x, meter_y));
  // The mask leaves the top byte out of the comparison and keeps the 24 bits of colour.
  EXPECT_EQ(loud.At(meter_x, meter_y) & 0xFFFFFFu, 0x45C9A4u);
}

TEST_F(GateViewWindowTest, ADragCutShortByTheViewsRemovalEndsItsEdit)
{
  Open(100);
  frame->Run(100ms);
  const Centre knob = CentreOf(view->Editor()->KnobArea(Layout::mix));
  SendButton(ButtonPress, Button1, knob.x, knob.y, 0, 1000);
  SendMotion(knob.x, knob.y + 10, Button1Mask, 1020);
  // No release is sent: the edit is still open, with its begin and one perform, when the view is
  // removed.
  Serve(2);
  view->removed();
  // The end must come from within removed(), as the run loop is not served again before this
  // check.
  ASSERT_EQ(client.calls.size(), 3u);
  EXPECT_EQ(client.calls[0], (HostCall{HostCall::begin, Layout::mix}));
  EXPECT_EQ(client.calls[1].kind, HostCall::perform);
  EXPECT_EQ(client.calls[2], (HostCall{HostCall::end, Layout::mix}));
}
} // namespace
} // namespace Varo::Testing
