// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "plugin/view/editor_picture.h"
#include "plugin/view/gesture_sequences.h"
#include "plugin/view/linux/x11_pointer_events.h"
#include "plugin/view/recording_component_handler.h"

#include "tools/view_host/linux/host_window.h"
#include "tools/view_host/linux/loaded_module.h"
#include "tools/view_host/linux/run_loop_frame.h"
#include "tools/view_host/linux/virtual_display.h"

#include "plugin/abi/interfaces.h"
#include "products/expander/editor/editor_layout.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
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
using Kind = RecordingComponentHandler::Kind;
using Edit = RecordingComponentHandler::Edit;

constexpr int knob_centre_y = EditorLayout::knob_top + 21;
constexpr int threshold = 2;

int KnobCentreX(int index)
{
  return EditorLayout::knob_lefts[static_cast<std::size_t>(index)] + 21;
}

// Where the host's windows sit on the screen; the first leaves room above it
// for a drag that leaves the window.
constexpr int host_x = 40;
constexpr int host_y = 200;
// The first window is 100 high and ends at 300. Starting at 340 keeps the second clear of it, so
// neither covers the other on the screen.
constexpr int second_host_y = 340;

// A host frame without a run loop.
class PassiveFrame final : public RefCounted<Vst::IPlugFrame>
{
public:
  Vst::tresult resizeView(Vst::IPlugView*, Vst::ViewRect*) override { return Vst::kResultFalse; }

private:
  ~PassiveFrame() override = default;
};

// Xlib's error handler is a plain function with no argument for the caller's own data, so the
// count has to live outside it.
int errors_seen_by_host = 0;

// Stands in for Xlib's default handler, which ends the process on an X error; counting lets the
// test go on and report it. Xlib ignores the return value.
int HostErrorHandler(Display*, XErrorEvent*)
{
  ++errors_seen_by_host;
  return 0;
}

// The expander's module loaded as a Linux host loads it, its editor shown in
// a top-level window of a private X server, with the host's run loop served
// by the test.
class LinuxEditorWindowTest : public ::testing::Test
{
protected:
  // Runs once for each test suite, so the tests of one suite share an X server and a loaded
  // module. LinuxGestureSequence inherits it and gets a fresh pair. A failure is only kept in
  // setup_error here and shows up in SetUp.
  static void SetUpTestSuite()
  {
    if (!VirtualDisplay::Available())
    {
      return;
    }
    display_server = VirtualDisplay::Start(setup_error);
    if (display_server)
    {
      // The plug-in opens its own connection to the display the host is on.
      setenv("DISPLAY", display_server->Name().c_str(), 1);
      module = LoadedModule::Load(VARO_MODULE_PATH, setup_error);
    }
  }

  static void TearDownTestSuite()
  {
    module.reset();
    display_server.reset();
  }

  // Brings the plug-in up as far as a created but unattached view; each test attaches it with the
  // frame and parent it needs.
  void SetUp() override
  {
    if (!VirtualDisplay::Available())
    {
      GTEST_SKIP() << "Xvfb is not installed; scripts/setup installs it";
    }
    ASSERT_TRUE(display_server && module) << setup_error;
    display = XOpenDisplay(display_server->Name().c_str());
    ASSERT_NE(display, nullptr);
    host_window = std::make_unique<X11HostWindow>(display, host_x, host_y, 369, 100);
    component = module->CreateFirstClass();
    ASSERT_TRUE(component);
    ASSERT_EQ(component->initialize(nullptr), Vst::kResultOk);
    controller = component.query<Vst::IEditController>();
    ASSERT_TRUE(controller);
    controller->setComponentHandler(handler.get());
    view = CreateView();
    ASSERT_TRUE(view);
  }

  // GoogleTest calls this even when SetUp skipped or failed halfway, hence the null checks. Things
  // close in the order a host would use: views first, then the controller, the component and the
  // windows, which were made on the connection closed last. A view that a test has already removed
  // gets a second removed() here, so the plug-in has to stand that.
  void TearDown() override
  {
    for (Ptr<Vst::IPlugView>* open : {&view, &second_view})
    {
      if (*open)
      {
        (*open)->removed();
        open->reset();
      }
    }
    if (controller)
    {
      controller->setComponentHandler(nullptr);
      controller.reset();
    }
    if (component)
    {
      component->terminate();
      component.reset();
    }
    host_window.reset();
    second_host_window.reset();
    if (display != nullptr)
    {
      XCloseDisplay(display);
    }
  }

  Ptr<Vst::IPlugView> CreateView() { return Ptr<Vst::IPlugView>::adopt(controller->createView("editor")); }

  // The frame goes in first, because the view has its timer and event handler on the frame's run
  // loop by the time attached() returns. A failed ASSERT leaves only this helper, and the calling
  // test carries on.
  void Attach(Vst::IPlugView& target, const X11HostWindow& parent, Vst::IPlugFrame* host_frame)
  {
    ASSERT_EQ(target.setFrame(host_frame), Vst::kResultOk);
    ASSERT_EQ(target.attached(parent.ParentHandle(), Vst::kPlatformTypeX11EmbedWindowID), Vst::kResultOk);
  }

  void Attach() { Attach(*view, *host_window, frame.get()); }

  // The editor's window inside the first host window, or 0.
  Window EditorWindow() const
  {
    const std::vector<Window> children = host_window->Children();
    return children.size() == 1 ? children[0] : 0;
  }

  // A window's place in its parent, size and depth.
  std::vector<int> Geometry(Window window) const
  {
    const WindowGeometry geometry = GeometryOf(display, window);
    return {geometry.x, geometry.y, static_cast<int>(geometry.width), static_cast<int>(geometry.height),
            static_cast<int>(geometry.depth)};
  }

  std::array<double, 5> Values() const
  {
    std::array<double, 5> values{};
    for (std::size_t index = 0; index < values.size(); ++index)
    {
      values[index] = controller->getParamNormalized(static_cast<Vst::ParamID>(index));
    }
    return values;
  }

  // Serves the run loop until `window` shows the editor with the current
  // values, for a few seconds at most; answers the differences left.
  std::string DifferencesFromCurrentValues(const X11HostWindow& window)
  {
    // The expected picture is drawn once, from the values at the time of the call, so edits must
    // have reached the controller before. differences keeps the last comparison, so a timeout
    // returns what was still wrong.
    const Bitmap expected = ExpectedEditorPicture(VARO_IMAGE_FOLDER, Values());
    std::string differences;
    frame->RunUntil(
      [&]
      {
        differences = PictureDifferences(window.Capture(), expected);
        return differences.empty();
      },
      5s);
    return differences;
  }

  // A pointer event in the editor's window at (x, y), as the X server fills it.
  template <typename PointerEvent>
  PointerEvent AtEditor(int type, int x, int y, unsigned int state, Time time) const
  {
    PointerEvent event = PointerEventIn<PointerEvent>(display, EditorWindow(), type, x, y, state, time);
    // Holds while the editor sits at the host window's origin and that window at (host_x, host_y):
    // (10, 10) in the editor is (50, 210) on the screen.
    event.x_root = host_x + x;
    event.y_root = host_y + y;
    return event;
  }

  // Delivers the event to the editor's window as the X server would.
  void Send(XEvent& event, long mask) { XSendEvent(display, event.xany.window, False, mask, &event); }

  // As in X, state is what was held just before the event: a press of the left button carries no
  // Button1Mask, its release does. time is a made-up server time in milliseconds, with which the
  // tests set the gap between clicks.
  void SendButton(int type, unsigned int button, int x, int y, unsigned int state, Time time)
  {
    XEvent event{};
    event.xbutton = AtEditor<XButtonEvent>(type, x, y, state, time);
    event.xbutton.button = button;
    Send(event, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
  }

  void SendMotion(int x, int y, unsigned int state, Time time)
  {
    XEvent event{};
    event.xmotion = AtEditor<XMotionEvent>(MotionNotify, x, y, state, time);
    event.xmotion.is_hint = NotifyNormal;
    Send(event, PointerMotionMask);
  }

  void Click(unsigned int button, int x, int y, Time time)
  {
    SendButton(ButtonPress, button, x, y, 0, time);
    SendButton(ButtonRelease, button, x, y, button == Button1 ? Button1Mask : Button3Mask, time + 20);
  }

  // A press on the knob, a move by `dy` with `modifiers` held, a release.
  void Drag(int index, int dy, unsigned int modifiers, Time time)
  {
    // One motion event gives one performEdit, so a drag comes to three edits: begin, perform, end.
    const int x = KnobCentreX(index);
    SendButton(ButtonPress, Button1, x, knob_centre_y, modifiers, time);
    SendMotion(x, knob_centre_y + dy, Button1Mask | modifiers, time + 20);
    SendButton(ButtonRelease, Button1, x, knob_centre_y + dy, Button1Mask | modifiers, time + 40);
  }

  // Lets the plug-in handle what was sent: until `edits` edits have reached
  // the host, or for a moment when none are expected.
  void Serve(std::size_t edits = 0)
  {
    // The plug-in has its own connection to the display. XSync makes sure the server has handled
    // everything sent here before the plug-in is served.
    XSync(display, False);
    if (edits == 0)
    {
      frame->Run(200ms);
      return;
    }
    // edits is counted from the last clear, not from this call, so a test that doesn't clear
    // passes a running total. More edits than asked for also end the wait.
    EXPECT_TRUE(frame->RunUntil([&] { return handler->edits.size() >= edits; }, 5s))
      << handler->edits.size() << " edits of " << edits;
  }

  double Value(int index) const { return controller->getParamNormalized(static_cast<Vst::ParamID>(index)); }

  inline static std::unique_ptr<VirtualDisplay> display_server;
  inline static std::unique_ptr<LoadedModule> module;
  inline static std::string setup_error;

  Display* display = nullptr;
  std::unique_ptr<X11HostWindow> host_window;
  std::unique_ptr<X11HostWindow> second_host_window;
  Ptr<RunLoopFrame> frame = MakeObject<RunLoopFrame>();
  Ptr<RecordingComponentHandler> handler = MakeObject<RecordingComponentHandler>(true);
  Ptr<Vst::IComponent> component;
  Ptr<Vst::IEditController> controller;
  Ptr<Vst::IPlugView> view;
  Ptr<Vst::IPlugView> second_view;
};

TEST_F(LinuxEditorWindowTest, ShowsTheEditorInTheHostsWindow)
{
  Attach();
  const Window editor_window = EditorWindow();
  ASSERT_NE(editor_window, 0u) << "no child window in the host's window";
  EXPECT_EQ(DifferencesFromCurrentValues(*host_window), "");

  EXPECT_EQ(Geometry(editor_window), std::vector<int>({0, 0, 369, 100, 24}));

  Vst::ViewRect size{};
  EXPECT_EQ(view->getSize(&size), Vst::kResultOk);
  EXPECT_EQ(std::vector<int>({size.left, size.top, size.right, size.bottom}), std::vector<int>({0, 0, 369, 100}));
}

TEST_F(LinuxEditorWindowTest, RefreshesOnTheHostsRunLoopUntilRemoved)
{
  Attach();
  EXPECT_EQ(frame->TimerPeriods(), std::vector<Vst::uint64>{40});
  EXPECT_EQ(frame->EventHandlerCount(), 1u);
  // The host's run loop goes on after the view is closed, so a timer or handler left on it would
  // call into a removed view.
  EXPECT_EQ(view->removed(), Vst::kResultOk);
  EXPECT_TRUE(host_window->Children().empty());
  EXPECT_TRUE(frame->TimerPeriods().empty());
  EXPECT_EQ(frame->EventHandlerCount(), 0u);

  // Opens again after a remove.
  Attach();
  EXPECT_NE(EditorWindow(), 0u);
  EXPECT_EQ(DifferencesFromCurrentValues(*host_window), "");
}

TEST_F(LinuxEditorWindowTest, DragTurnsTheKnobAndReportsTheEditToTheHost)
{
  Attach();
  Serve();
  struct Case
  {
    const char* held;
    unsigned int modifiers;
    double pixels_per_range;
  };
  // 43 pixels are 43 / 172 = 0.25 of the range, and a tenth of that, 0.025, with a modifier.
  // Threshold starts at 1.0 and isn't put back between the rows, so it goes to 0.75, 0.725 and
  // 0.7.
  const Case cases[] = {{"nothing", 0, 172}, {"Shift", ShiftMask, 1720}, {"Control", ControlMask, 1720}};
  Time time = 1000;
  for (const Case& test : cases)
  {
    handler->edits.clear();
    const double before = Value(threshold);
    // Moving down lowers the value.
    Drag(threshold, 43, test.modifiers, time);
    // The next press comes nearly two seconds after this release, too late to make a double-click,
    // which would reset the knob.
    time += 2000;
    Serve(3);
    const double expected = before - 43 / test.pixels_per_range;
    ASSERT_EQ(handler->edits.size(), 3u) << test.held;
    EXPECT_EQ(handler->edits[0], (Edit{Kind::begin_edit, threshold})) << test.held;
    EXPECT_EQ(handler->edits[1].kind, Kind::perform_edit) << test.held;
    EXPECT_NEAR(handler->edits[1].value, expected, 1e-12) << test.held;
    EXPECT_EQ(handler->edits[2], (Edit{Kind::end_edit, threshold})) << test.held;
    EXPECT_NEAR(Value(threshold), expected, 1e-12) << test.held;
  }
  // The knob shows its new value.
  EXPECT_EQ(DifferencesFromCurrentValues(*host_window), "");
}

TEST_F(LinuxEditorWindowTest, DragLeavingTheWindowKeepsTurningTheKnob)
{
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // XTest drives the server's own pointer. Events from XSendEvent go straight to a window the
  // sender names, so they couldn't show whether a drag outside the window still reaches the
  // editor.
  ASSERT_TRUE(XTestQueryExtension(display, &event_base, &error_base, &major, &minor));
  Attach();
  Serve();
  const double before = Value(0);
  const int screen = DefaultScreen(display);
  const int x = host_x + KnobCentreX(0);
  // A real pointer: pressed over the Attack knob, moved 60 pixels above the
  // window, released there.
  XTestFakeMotionEvent(display, screen, x, host_y + knob_centre_y, CurrentTime);
  // The last argument is a delay in milliseconds; CurrentTime is 0, so the event happens at once.
  XTestFakeButtonEvent(display, Button1, True, CurrentTime);
  Serve(1);
  XTestFakeMotionEvent(display, screen, x, host_y - 60, CurrentTime);
  Serve(2);
  XTestFakeButtonEvent(display, Button1, False, CurrentTime);
  Serve(3);
  // The pointer goes from knob_centre_y below the window's top to 60 above it. With the centre at
  // 52, as in the gesture table, that is 112 pixels or about 0.65 of the range, so the knob must
  // start low enough not to reach 1.0.
  const double expected = before + (knob_centre_y + 60) / 172.0;
  EXPECT_NEAR(Value(0), expected, 1e-12);
  ASSERT_EQ(handler->edits.size(), 3u);
  EXPECT_EQ(handler->edits.back(), (Edit{Kind::end_edit, 0}));
}

TEST_F(LinuxEditorWindowTest, KeysTypedOverTheEditorReachTheHostsWindow)
{
  // X passes a key press up from the window under the pointer to the first parent that has
  // selected it, so the host's window gets it only if the editor's window doesn't select key
  // presses.
  XSelectInput(display, host_window->Id(), KeyPressMask);
  Attach();
  Serve();
  const int screen = DefaultScreen(display);
  XTestFakeMotionEvent(display, screen, host_x + 10, host_y + 10, CurrentTime);
  const auto key = static_cast<unsigned int>(XKeysymToKeycode(display, XK_a));
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  // The release keeps the key from staying down on a server that later tests share.
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  XEvent event{};
  const bool arrived = frame->RunUntil(
    [&]
    {
      XSync(display, False);
      return XCheckTypedWindowEvent(display, host_window->Id(), KeyPress, &event) != 0;
    },
    5s);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(event.xkey.keycode, key);
  EXPECT_EQ(event.xkey.subwindow, EditorWindow()) << "typed elsewhere than over the editor";
}

TEST_F(LinuxEditorWindowTest, AQuickSecondClickInPlaceResetsTheKnob)
{
  Attach();
  Serve();
  struct Case
  {
    const char* second_click;
    Time gap;
    int offset;
    bool resets;
  };
  // 500 ms and 2 pixels still count as a double-click, 600 ms or 3 pixels don't. The value carries
  // over from a row that doesn't reset: the third leaves 0.5, and the fourth drags that down to 0.
  const Case cases[] = {{"100 ms later in place", 100, 0, true},
                        {"500 ms later, 2 pixels off", 500, 2, true},
                        {"600 ms later", 600, 0, false},
                        {"100 ms later, 3 pixels off", 100, 3, false}};
  Time time = 1000;
  const int x = KnobCentreX(threshold);
  for (const Case& test : cases)
  {
    Drag(threshold, 86, 0, time);
    // The edits aren't cleared between rows, so the drag's three are waited for on top of those
    // already there.
    Serve(handler->edits.size() + 3);
    const double moved = Value(threshold);
    ASSERT_LT(moved, 1.0);
    Click(Button1, x, knob_centre_y, time + 2000);
    Click(Button1, x + test.offset, knob_centre_y, time + 2000 + test.gap);
    time += 10000;
    Serve();
    EXPECT_NEAR(Value(threshold), test.resets ? 1.0 : moved, 1e-12) << test.second_click;
  }
}

TEST_F(LinuxEditorWindowTest, WheelTurnsTheKnobUnderThePointerByNotches)
{
  Attach();
  Serve();
  struct Case
  {
    const char* turn;
    unsigned int button;
    unsigned int modifiers;
    double change;
  };
  // X reports a wheel notch as a press and a release of button 4 or 5, and the pair together must
  // make one edit of three calls. A modifier cuts the notch from 0.01 to 0.001.
  const Case cases[] = {{"up", Button4, 0, 0.01},
                        {"down", Button5, 0, -0.01},
                        {"up with Control", Button4, ControlMask, 0.001},
                        {"down with Shift", Button5, ShiftMask, -0.001}};
  Time time = 1000;
  for (const Case& test : cases)
  {
    handler->edits.clear();
    const double before = Value(0);
    SendButton(ButtonPress, test.button, KnobCentreX(0), knob_centre_y, test.modifiers, time);
    SendButton(ButtonRelease, test.button, KnobCentreX(0), knob_centre_y, test.modifiers, time + 10);
    time += 100;
    Serve(3);
    ASSERT_EQ(handler->edits.size(), 3u) << test.turn;
    EXPECT_EQ(handler->edits[0], (Edit{Kind::begin_edit, 0})) << test.turn;
    EXPECT_EQ(handler->edits[1].id, 0u) << test.turn;
    EXPECT_NEAR(handler->edits[1].value, before + test.change, 1e-12) << test.turn;
    EXPECT_EQ(handler->edits[2], (Edit{Kind::end_edit, 0})) << test.turn;
  }
}

TEST_F(LinuxEditorWindowTest, RightClickAsksTheHostForItsMenuAtTheClick)
{
  Attach();
  Serve();
  const int x = KnobCentreX(threshold);
  Click(Button3, x, knob_centre_y, 1000);
  // Windows has no right double-click for the editor: a quick second click
  // opens no second menu.
  Click(Button3, x, knob_centre_y, 1100);
  // This comes 1900 ms after the second click, so it counts as a first click again and opens a
  // menu.
  Click(Button3, x, knob_centre_y, 3000);
  Serve();
  EXPECT_EQ(handler->menu_requests,
            (std::vector<RecordingComponentHandler::MenuRequest>{{view.get(), threshold}, {view.get(), threshold}}));
  EXPECT_EQ(handler->menu->popups, (std::vector<RecordingContextMenu::Popup>{{x, knob_centre_y}, {x, knob_centre_y}}));
  EXPECT_TRUE(handler->edits.empty());
}

TEST_F(LinuxEditorWindowTest, WithoutARunLoopTheWindowStillOpensAndPaintsOnce)
{
  const Ptr<PassiveFrame> passive = MakeObject<PassiveFrame>();
  struct Case
  {
    const char* frame;
    Vst::IPlugFrame* given;
  };
  for (const Case& test : {Case{"no frame", nullptr}, Case{"a frame without a run loop", passive.get()}})
  {
    // DifferencesFromCurrentValues serves the fixture's frame, which the view isn't given here, so
    // a window left unpainted by attached() would stay wrong until the time runs out.
    Attach(*view, *host_window, test.given);
    EXPECT_NE(EditorWindow(), 0u) << test.frame;
    // Nothing serves the plug-in here: the picture must be there already.
    EXPECT_EQ(DifferencesFromCurrentValues(*host_window), "") << test.frame;
    EXPECT_EQ(view->removed(), Vst::kResultOk);
    EXPECT_TRUE(host_window->Children().empty()) << test.frame;
  }
}

TEST_F(LinuxEditorWindowTest, OpeningInAnotherParentMovesTheWindowKeepingItsPlaceAndSize)
{
  Attach();
  // None of these is the editor's own place or size, so finding them in the new parent shows that
  // the window was moved and not opened anew. XSync puts the change through before the plug-in
  // acts on its own connection.
  XMoveResizeWindow(display, EditorWindow(), 10, 5, 300, 90);
  XSync(display, False);
  second_host_window = std::make_unique<X11HostWindow>(display, host_x, second_host_y, 369, 100);
  second_view = CreateView();
  Attach(*second_view, *second_host_window, frame.get());

  EXPECT_TRUE(host_window->Children().empty());
  const std::vector<Window> moved = second_host_window->Children();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(Geometry(moved[0]), std::vector<int>({10, 5, 300, 90, 24}));
  // One window, one timer.
  EXPECT_EQ(frame->TimerPeriods().size(), 1u);
}

TEST_F(LinuxEditorWindowTest, SurvivesAHostThatDestroysItsWindowFirst)
{
  // Xlib has one error handler for the whole process, so host and plug-in share it, and errors the
  // plug-in doesn't catch itself would be counted here.
  const XErrorHandler original = XSetErrorHandler(HostErrorHandler);
  errors_seen_by_host = 0;
  Attach();
  Serve();
  // The editor's window goes with the host's; the plug-in has not heard yet.
  host_window.reset();
  EXPECT_EQ(view->removed(), Vst::kResultOk);
  // X errors come back later than the requests that caused them; this leaves time for late ones to
  // be counted.
  frame->Run(100ms);
  EXPECT_EQ(errors_seen_by_host, 0) << "the plug-in's X errors reached the host's handler";
  // XSetErrorHandler returns the handler it replaces, so one call both puts the original back and
  // shows which one was installed.
  EXPECT_EQ(XSetErrorHandler(original), &HostErrorHandler) << "the host's error handler was not restored";
}
// Plays each GestureSequence on the fixture above. Its steps go through XTest, because a grab, and
// the loss of one, come about only with a real pointer.
class LinuxGestureSequence : public LinuxEditorWindowTest, public ::testing::WithParamInterface<GestureSequence>
{
protected:
  // Does what a step says with the real pointer, through the X server, and
  // lets the plug-in handle what came of it.
  void Perform(const GestureStep& step)
  {
    const int screen = DefaultScreen(display);
    switch (step.action)
    {
    case GestureStep::move: XTestFakeMotionEvent(display, screen, host_x + step.x, host_y + step.y, CurrentTime); break;
    case GestureStep::press_left:
    case GestureStep::second_press_left: XTestFakeButtonEvent(display, Button1, True, CurrentTime); break;
    case GestureStep::release_left: XTestFakeButtonEvent(display, Button1, False, CurrentTime); break;
    case GestureStep::press_right: XTestFakeButtonEvent(display, Button3, True, CurrentTime); break;
    case GestureStep::release_right: XTestFakeButtonEvent(display, Button3, False, CurrentTime); break;
    case GestureStep::wheel_up:
    case GestureStep::wheel_down:
    {
      const unsigned int button = step.action == GestureStep::wheel_up ? Button4 : Button5;
      XTestFakeButtonEvent(display, button, True, CurrentTime);
      XTestFakeButtonEvent(display, button, False, CurrentTime);
      break;
    }
    // The server breaks the plug-in's grab when the grab window stops being
    // viewable.
    case GestureStep::lose_capture: XUnmapWindow(display, host_window->Id()); break;
    case GestureStep::remove_view: EXPECT_EQ(view->removed(), Vst::kResultOk); break;
    // host_window is empty from here on. Later steps still work, because they aim at screen
    // coordinates.
    case GestureStep::destroy_host_window: host_window.reset(); break;
    }
    XSync(display, False);
    // Each step takes at least 60 ms, which puts the two presses of a double-click some 120 ms
    // apart, well within the 500 ms that still count.
    frame->Run(60ms);
  }
};

// Every performEdit lies inside a beginEdit and an endEdit of its parameter,
// and every beginEdit gets exactly one endEdit, however the gesture ends.
TEST_P(LinuxGestureSequence, ReachesTheHostAsPairedEdits)
{
  Attach();
  Serve();
  // Every sequence releases the buttons it presses, even after the window has gone, so none stays
  // down on the server for the next test.
  for (const GestureStep& step : GetParam().steps)
  {
    Perform(step);
  }
  // Late events would show here.
  frame->Run(200ms);
  const std::vector<Edit>& expected = GetParam().expected;
  ASSERT_EQ(handler->calls.size(), expected.size()) << ::testing::PrintToString(handler->calls);
  for (std::size_t position = 0; position < expected.size(); ++position)
  {
    const Edit& call = handler->calls[position];
    // Kind and id must match exactly, with the value left out; the value comes from floating-point
    // arithmetic and gets a tolerance of its own.
    EXPECT_EQ((Edit{call.kind, call.id}), (Edit{expected[position].kind, expected[position].id}))
      << "call " << position;
    EXPECT_NEAR(call.value, expected[position].value, 1e-12) << "call " << position;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinuxGestureSequence, ::testing::ValuesIn(GestureSequences()),
                         [](const auto& info) { return info.param.name; });
} // namespace
} // namespace Varo::Testing
