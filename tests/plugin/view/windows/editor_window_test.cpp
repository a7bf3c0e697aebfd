/*
 * Runs the expander's editor in a real Win32 window inside a host window and checks its pixels,
 * its window properties and the calls the host receives. A test attaches the view, sends messages
 * to the editor's window or injects system input, then reads the plug-in's values and the
 * recording handler. The window class, the mouse capture and the list of keys are shared by the
 * whole process, so views must be removed and state cleared between tests. A shared table of
 * gestures is also replayed step by step to check that edits reach the host in pairs.
 */
#include "plugin/view/editor_picture.h"
#include "plugin/view/gesture_sequences.h"
#include "plugin/view/recording_component_handler.h"
#include "plugin/view/windows/win32_host.h"

#include "support/file_resources.h"

#include "plugin/binding/module_handle.h"
#include "products/expander/binding/expander_vst3_plugin.h"
#include "products/expander/chain/varo_expander.h"
#include "products/expander/editor/editor_layout.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <chrono>
#include <functional>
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
// Serves both as a knob index and as a parameter ID, since the two are the same number.
constexpr int threshold = 2;

// The index is not checked, so it must be one of the layout's knobs; the tests use 0 to 4. Adding
// 21 moves from the knob's left edge to its centre.
int KnobCentreX(int index)
{
  return EditorLayout::knob_lefts[static_cast<std::size_t>(index)] + 21;
}

// The key-down messages that reached a host's top-level window.
std::vector<WPARAM> keys_at_host;

// Window procedure of the host's top-level windows. It records a key-down and answers 0 for
// handled, and leaves other messages to the system. The list is a global because a window
// procedure is a plain function with no test object at hand.
LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
  if (message == WM_KEYDOWN)
  {
    keys_at_host.push_back(wparam);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A child window's rectangle in its parent's coordinates.
std::vector<LONG> PlaceInParent(HWND window)
{
  RECT area{};
  GetWindowRect(window, &area);
  // GetWindowRect answers in screen coordinates. A RECT is laid out as two POINTs, so a count of 2
  // converts both corners in place.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&area), 2);
  return {area.left, area.top, area.right, area.bottom};
}

bool EditorClassRegistered()
{
  WNDCLASSEXW info{};
  // GetClassInfoExW needs the structure's size filled in. The class is looked up under the module
  // handle given in SetUpTestSuite.
  info.cbSize = sizeof(info);
  return GetClassInfoExW(static_cast<HINSTANCE>(ModuleHandle()), editor_class, &info) != 0;
}

// An expander bound as a VST 3 plug-in, with its view, a recording component
// handler and a host window to show the editor in.
struct PluginUnderTest
{
  // The handler's own initialiser has run before this body, so it can be set before the view is
  // made.
  explicit PluginUnderTest(const ResourceLookup& images)
    : plugin(Ptr<Vst3Plugin>::adopt(new Vst3Plugin(std::make_unique<VaroExpander>(images))))
  {
    plugin->initialize(nullptr);
    plugin->setComponentHandler(handler.get());
    view = Ptr<Vst::IPlugView>::adopt(plugin->createView("editor"));
  }

  ~PluginUnderTest()
  {
    // Closes the window first, then lets the view go, and terminates the plug-in last. A test may
    // already have called removed, which answers OK when repeated.
    view->removed();
    view.reset();
    plugin->terminate();
  }

  Vst::tresult Attach(HWND parent) { return view->attached(parent, Vst::kPlatformTypeHWND); }

  double Value(int index) { return plugin->getParamNormalized(static_cast<Vst::ParamID>(index)); }

  // The normalized values in parameter order, as ExpectedEditorPicture takes them to draw the
  // knobs.
  std::array<double, 5> Values()
  {
    std::array<double, 5> values{};
    for (std::size_t index = 0; index < values.size(); ++index)
    {
      values[index] = Value(static_cast<int>(index));
    }
    return values;
  }

  Ptr<Vst3Plugin> plugin;
  Ptr<RecordingComponentHandler> handler = MakeObject<RecordingComponentHandler>(true);
  Ptr<Vst::IPlugView> view;
};

class WindowsEditorWindowTest : public ::testing::Test
{
protected:
  // Runs before the first fixture object of a suite is built, so the host's window class exists by
  // the time the host member creates its window.
  static void SetUpTestSuite()
  {
    // A test program is its own module here.
    SetModuleHandle(GetModuleHandleW(nullptr));
    RegisterHostWindowClass(HostProcedure);
  }

  void SetUp() override
  {
    // The list is global and would otherwise carry keys over from an earlier test.
    keys_at_host.clear();
    ASSERT_NE(host.Handle(), nullptr) << "no window: Wine needs a display (DISPLAY) for this test";
  }

  // The result is null when no editor window appeared, so callers assert on it. EXPECT is used
  // here because the ASSERT macros need a function that returns void.
  HWND AttachedEditor()
  {
    EXPECT_EQ(tested.Attach(host.Handle()), Vst::kResultOk);
    return host.EditorWindow();
  }

  // Serves messages until the host's window shows the editor with the current
  // values, for a few seconds at most; answers the differences left.
  std::string DifferencesFromCurrentValues()
  {
    // The values are read once, so they must not change while messages are served. Each round
    // captures the window afresh, and after a timeout the last differences remain as the answer.
    const Bitmap expected = ExpectedEditorPicture(VARO_IMAGE_FOLDER, tested.Values());
    std::string differences;
    PumpUntil(
      [&]
      {
        differences = PictureDifferences(host.Capture(), expected);
        return differences.empty();
      },
      5s);
    return differences;
  }

  // Converts from the host's client area. The editor sits at its origin, so editor coordinates can
  // be passed unchanged.
  POINT ScreenPoint(int x, int y) const
  {
    POINT point{x, y};
    ClientToScreen(host.Handle(), &point);
    return point;
  }

  FileResources images{VARO_IMAGE_FOLDER};
  HostWindow host{40, 40, EditorLayout::width, EditorLayout::height};
  // Declared last so that it is destroyed first: its destructor removes the view while the host's
  // window and the images still exist.
  PluginUnderTest tested{images};
};

TEST_F(WindowsEditorWindowTest, ShowsTheEditorInTheHostsWindow)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr) << "no editor window in the host's window";
  EXPECT_EQ(DifferencesFromCurrentValues(), "");
  Vst::ViewRect size{};
  EXPECT_EQ(tested.view->getSize(&size), Vst::kResultOk);
  EXPECT_EQ(std::vector<int>({size.left, size.top, size.right, size.bottom}), std::vector<int>({0, 0, 369, 100}));
}

TEST_F(WindowsEditorWindowTest, ItsWindowIsAVisibleChildOfTheRegisteredClass)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(PlaceInParent(editor), std::vector<LONG>({0, 0, 369, 100}));
  EXPECT_EQ(GetParent(editor), host.Handle());
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(editor, GWL_STYLE));
  // Only these two bits are compared, so other style bits may be set.
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  // WS_EX_NOPARENTNOTIFY is allowed but not required; no other extended style may be set.
  EXPECT_EQ(GetWindowLongPtrW(editor, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_NOPARENTNOTIFY), 0);
  // Without CS_DBLCLKS Windows sends a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK, and the
  // double-click would never reach the editor as one.
  EXPECT_EQ(GetClassLongPtrW(editor, GCL_STYLE), static_cast<ULONG_PTR>(CS_DBLCLKS));
  EXPECT_EQ(GetClassLongPtrW(editor, GCLP_HICON), 0u);
  // With no background brush the system does not erase the window before it is painted.
  EXPECT_EQ(GetClassLongPtrW(editor, GCLP_HBRBACKGROUND), 0u);
  EXPECT_EQ(GetClassLongPtrW(editor, GCLP_HCURSOR),
            reinterpret_cast<ULONG_PTR>(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW))));
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetClassLongPtrW(editor, GCLP_HMODULE)), GetModuleHandleW(nullptr));
}

TEST_F(WindowsEditorWindowTest, TwoInstancesShareTheClassUntilTheSecondWindowCloses)
{
  HostWindow second_host{40, 200, EditorLayout::width, EditorLayout::height};
  PluginUnderTest second{images};
  // Two plug-ins and their views exist by now, but the class is registered only when a window
  // opens.
  EXPECT_FALSE(EditorClassRegistered());
  ASSERT_NE(AttachedEditor(), nullptr);
  ASSERT_EQ(second.Attach(second_host.Handle()), Vst::kResultOk);
  ASSERT_NE(second_host.EditorWindow(), nullptr);
  EXPECT_TRUE(EditorClassRegistered());
  EXPECT_EQ(tested.view->removed(), Vst::kResultOk);
  EXPECT_EQ(host.EditorWindow(), nullptr);
  EXPECT_TRUE(EditorClassRegistered()) << "unregistered while a window was open";
  EXPECT_EQ(second.view->removed(), Vst::kResultOk);
  EXPECT_FALSE(EditorClassRegistered()) << "still registered after the last window closed";
}

TEST_F(WindowsEditorWindowTest, WheelTurnsTheKnobUnderThePointerByWholeNotches)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr);
  // The first refresh paints everything; the wheel's repaints are the knobs'.
  Pump(100ms);
  struct Case
  {
    short delta;
    WORD keys;
    int knob;
    double change;
  };
  // A notch is 120 and worth 0.01, or 0.001 with Ctrl or Shift. Parts of a notch are dropped
  // towards zero: 60 turns nothing and -359 counts as -2 notches, so -0.02. The rest is not
  // carried over, as the 120 after it still gives a full notch.
  const Case cases[] = {{240, 0, 0, 0.02},          {-120, 0, 0, -0.01}, {60, 0, 0, 0.0},
                        {-359, 0, 0, -0.02},        {120, 0, 1, 0.01},   {120, MK_CONTROL, 0, 0.001},
                        {-240, MK_SHIFT, 1, -0.002}};
  for (const Case& test : cases)
  {
    tested.handler->edits.clear();
    // Read again for each case, because the changes add up on the same knobs.
    const double before = tested.Value(test.knob);
    // The position comes in screen coordinates.
    const POINT point = ScreenPoint(KnobCentreX(test.knob), knob_centre_y);
    // The low word holds the keys and the high word the signed delta. The cast to WORD keeps the
    // bits of a negative delta, so that Windows' macros can read it back as signed.
    SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(test.keys, static_cast<WORD>(test.delta)),
                 Position(point.x, point.y));
    // Each message is an edit of its own, however many notches it holds.
    const auto id = static_cast<Vst::ParamID>(test.knob);
    // Holds for a delta of 60 as well: it is reported as a full edit whose value has not changed.
    ASSERT_EQ(tested.handler->edits.size(), 3u) << "delta " << test.delta;
    EXPECT_EQ(tested.handler->edits[0], (Edit{Kind::begin_edit, id})) << "delta " << test.delta;
    EXPECT_EQ(tested.handler->edits[1].id, id) << "delta " << test.delta;
    EXPECT_NEAR(tested.handler->edits[1].value, before + test.change, 1e-12) << "delta " << test.delta;
    EXPECT_EQ(tested.handler->edits[2], (Edit{Kind::end_edit, id})) << "delta " << test.delta;
  }
  EXPECT_EQ(DifferencesFromCurrentValues(), "");
}

TEST_F(WindowsEditorWindowTest, DragThatLeavesTheWindowKeepsTurningTheKnob)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr);
  Pump(100ms);
  const int x = KnobCentreX(0);
  const double before = tested.Value(0);

  // Without a press the window holds no capture: moving changes nothing.
  SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, Position(x, 0));
  EXPECT_TRUE(tested.handler->edits.empty());

  SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, Position(x, knob_centre_y));
  // The press takes the capture, which is what makes Windows deliver later moves to this window
  // even when the pointer is outside it.
  EXPECT_EQ(GetCapture(), editor);
  SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, Position(x, -60));
  SendMessageW(editor, WM_LBUTTONUP, 0, Position(x, -60));
  EXPECT_EQ(GetCapture(), nullptr);

  // The pointer goes up from the knob's centre to 60 pixels above the window. 172 pixels are the
  // whole range, so 86 pixels would add 0.5.
  const double expected = before + (knob_centre_y + 60) / 172.0;
  ASSERT_EQ(tested.handler->edits.size(), 3u);
  EXPECT_EQ(tested.handler->edits[0], (Edit{Kind::begin_edit, 0}));
  EXPECT_NEAR(tested.handler->edits[1].value, expected, 1e-12);
  EXPECT_EQ(tested.handler->edits[2], (Edit{Kind::end_edit, 0}));
  EXPECT_NEAR(tested.Value(0), expected, 1e-12);
  EXPECT_EQ(DifferencesFromCurrentValues(), "");
}

TEST_F(WindowsEditorWindowTest, DoubleClickPutsTheKnobBackToItsDefault)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr);
  const int x = KnobCentreX(threshold);
  SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, Position(x, knob_centre_y));
  // Moves the knob off its default so that the reset can be seen. With Shift the range takes 1720
  // pixels, so 100 pixels down lower the value from 1.0 to about 0.942.
  SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, Position(x, knob_centre_y + 100));
  SendMessageW(editor, WM_LBUTTONUP, 0, Position(x, knob_centre_y + 100));
  EXPECT_NEAR(tested.Value(threshold), 1.0 - 100 / 1720.0, 1e-12);
  SendMessageW(editor, WM_LBUTTONDBLCLK, MK_LBUTTON, Position(x, knob_centre_y));
  // No button-up has been sent since the double-click, so the capture must already be free at this
  // point.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_NEAR(tested.Value(threshold), 1.0, 1e-12);
}

TEST_F(WindowsEditorWindowTest, RightClickAsksTheHostForItsMenuAtTheClick)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr);
  const int x = KnobCentreX(threshold);
  SendMessageW(editor, WM_RBUTTONDOWN, MK_RBUTTON, Position(x, knob_centre_y));
  SendMessageW(editor, WM_RBUTTONUP, 0, Position(x, knob_centre_y));
  EXPECT_EQ(tested.handler->menu_requests,
            (std::vector<RecordingComponentHandler::MenuRequest>{{tested.view.get(), threshold}}));
  // The popup position is in the editor's own coordinates, not in screen coordinates like the
  // wheel's.
  EXPECT_EQ(tested.handler->menu->popups, (std::vector<RecordingContextMenu::Popup>{{x, knob_centre_y}}));
  EXPECT_TRUE(tested.handler->edits.empty());
}

TEST_F(WindowsEditorWindowTest, KeysGoToTheHostsTopLevelWindow)
{
  // The editor sits in a panel of the host's window, not in the window itself.
  const HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 369, 100, host.Handle(), nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(tested.Attach(panel), Vst::kResultOk);
  const HWND editor = host.EditorWindow(panel);
  ASSERT_NE(editor, nullptr);
  SendMessageW(editor, WM_KEYDOWN, 'A', 0x001E0001);
  // The panel is a STATIC control and does not use HostProcedure, so the key is recorded only if
  // it was passed on to the top-level window.
  EXPECT_EQ(keys_at_host, std::vector<WPARAM>{'A'});
  // Comes before the panel is destroyed, since destroying a parent window destroys its children
  // too.
  tested.view->removed();
  DestroyWindow(panel);
}

TEST_F(WindowsEditorWindowTest, OpeningInAnotherParentMovesTheWindowKeepingItsPlaceAndSize)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr);
  // Gives the window a place and size unlike the ones it opens with, so that keeping them can be
  // told from opening afresh at 0, 0.
  MoveWindow(editor, 10, 5, 300, 90, FALSE);
  HostWindow second_host{40, 200, EditorLayout::width, EditorLayout::height};
  const Ptr<Vst::IPlugView> second_view = Ptr<Vst::IPlugView>::adopt(tested.plugin->createView("editor"));
  // The first view is still attached. Both views belong to one plug-in, which has one editor
  // window, so this call moves it out of the first host.
  ASSERT_EQ(second_view->attached(second_host.Handle(), Vst::kPlatformTypeHWND), Vst::kResultOk);
  EXPECT_EQ(host.EditorWindow(), nullptr);
  const HWND moved = second_host.EditorWindow();
  ASSERT_NE(moved, nullptr);
  // The right and bottom edges follow from the move above: 10 + 300 is 310 and 5 + 90 is 95.
  EXPECT_EQ(PlaceInParent(moved), std::vector<LONG>({10, 5, 310, 95}));
  second_view->removed();
}

TEST_F(WindowsEditorWindowTest, ClosingTheWindowLeavesTheEditorClosed)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr);
  SendMessageW(editor, WM_CLOSE, 0, 0);
  // The handle is kept only to ask whether its window still exists.
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_FALSE(tested.plugin->EditorWindowOpen());
  EXPECT_FALSE(EditorClassRegistered());
  EXPECT_EQ(tested.view->removed(), Vst::kResultOk);
}
TEST_F(WindowsEditorWindowTest, AHostThatDestroysItsWindowFirstCanOpenTheEditorAgain)
{
  ASSERT_NE(AttachedEditor(), nullptr);
  // Windows destroys the child windows along with the parent, so the editor's window goes without
  // the view being told through removed.
  DestroyWindow(host.Handle());
  EXPECT_FALSE(tested.plugin->EditorWindowOpen());
  EXPECT_EQ(tested.view->removed(), Vst::kResultOk);

  HostWindow second_host{40, 200, EditorLayout::width, EditorLayout::height};
  // The same view is attached again after removed, now in a new parent.
  ASSERT_EQ(tested.Attach(second_host.Handle()), Vst::kResultOk);
  EXPECT_NE(second_host.EditorWindow(), nullptr);
  // The second host is local and goes before the fixture's members do, so the view is removed here
  // while its parent still exists.
  EXPECT_EQ(tested.view->removed(), Vst::kResultOk);
  EXPECT_FALSE(EditorClassRegistered());
}
// Replays one entry of the gesture table. The pointer's position and the buttons held are kept
// from step to step, because each mouse message must carry both.
class WindowsGestureSequence : public WindowsEditorWindowTest, public ::testing::WithParamInterface<GestureSequence>
{
protected:
  // Delivers a step as Windows does: the mouse's messages to the window that
  // holds the capture, or else to the editor's window under the pointer; the
  // wheel to the window with the focus.
  void Perform(const GestureStep& step, HWND editor)
  {
    const HWND capture = GetCapture();
    // Asked anew at each step, so once a step gives the capture to the host's window, later mouse
    // messages go there and not to the editor.
    const HWND target = capture != nullptr ? capture : editor;
    switch (step.action)
    {
    case GestureStep::move:
      // Later presses, releases and wheel turns happen at this position until the next move.
      x = step.x;
      y = step.y;
      Send(target, WM_MOUSEMOVE);
      break;
    case GestureStep::press_left:
      // Set before sending, since a button-down message already lists its own button as held. A
      // release clears the flag first for the same reason.
      left = true;
      Send(target, WM_LBUTTONDOWN);
      break;
    case GestureStep::second_press_left:
      left = true;
      Send(target, WM_LBUTTONDBLCLK);
      break;
    case GestureStep::release_left:
      left = false;
      Send(target, WM_LBUTTONUP);
      break;
    case GestureStep::press_right:
      right = true;
      Send(target, WM_RBUTTONDOWN);
      break;
    case GestureStep::release_right:
      right = false;
      Send(target, WM_RBUTTONUP);
      break;
    case GestureStep::wheel_up:
    case GestureStep::wheel_down:
    {
      // One whole notch either way. Unlike the other mouse messages, it goes to the editor whoever
      // has the capture, with its position in screen coordinates.
      const auto delta = static_cast<short>(step.action == GestureStep::wheel_up ? WHEEL_DELTA : -WHEEL_DELTA);
      const POINT point = ScreenPoint(x, y);
      SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(Buttons(), static_cast<WORD>(delta)), Position(point.x, point.y));
      break;
    }
    // As a host's menu or dialog takes the mouse.
    case GestureStep::lose_capture: SetCapture(host.Handle()); break;
    case GestureStep::remove_view: EXPECT_EQ(tested.view->removed(), Vst::kResultOk); break;
    case GestureStep::destroy_host_window: DestroyWindow(host.Handle()); break;
    }
  }

  // Builds the low word of a mouse message: with both buttons held it is MK_LBUTTON | MK_RBUTTON,
  // and with none it is 0.
  WORD Buttons() const { return static_cast<WORD>((left ? MK_LBUTTON : 0) | (right ? MK_RBUTTON : 0)); }

  // The host's window and the editor's share their origin.
  void Send(HWND target, UINT message) { SendMessageW(target, message, Buttons(), Position(x, y)); }

  int x = 0;
  int y = 0;
  bool left = false;
  bool right = false;
};

// Every performEdit lies inside a beginEdit and an endEdit of its parameter,
// and every beginEdit gets exactly one endEdit, however the gesture ends.
TEST_P(WindowsGestureSequence, ReachesTheHostAsPairedEdits)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr);
  for (const GestureStep& step : GetParam().steps)
  {
    Perform(step, editor);
  }
  // Serves what is still queued, so that a late extra call to the host would be counted below.
  Pump(50ms);
  const std::vector<Edit>& expected = GetParam().expected;
  const std::vector<Edit>& calls = tested.handler->calls;
  // Stops the test on a mismatch, as the loop indexes both lists by the same position.
  ASSERT_EQ(calls.size(), expected.size()) << ::testing::PrintToString(calls);
  for (std::size_t position = 0; position < expected.size(); ++position)
  {
    // The copies leave the value at 0, so this compares kind and parameter exactly; the value is
    // compared with a tolerance below.
    EXPECT_EQ((Edit{calls[position].kind, calls[position].id}), (Edit{expected[position].kind, expected[position].id}))
      << "call " << position;
    EXPECT_NEAR(calls[position].value, expected[position].value, 1e-12) << "call " << position;
  }
}

// Names each test after its table entry. GoogleTest needs these names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WindowsGestureSequence, ::testing::ValuesIn(GestureSequences()),
                         [](const auto& info) { return info.param.name; });
// The system's own input, as a user's mouse makes it: the system decides that
// the second press is a double-click and where each message goes. The pointer
// is the display's, shared with every test program, so these run alone.
using WindowsSystemInputTest = WindowsEditorWindowTest;

TEST_F(WindowsSystemInputTest, ADoubleClickIsTwoPairedEdits)
{
  const HWND editor = AttachedEditor();
  ASSERT_NE(editor, nullptr);
  // Lets the windows settle on the screen before the input is aimed at them.
  Pump(100ms);
  const POINT point = ScreenPoint(KnobCentreX(threshold), knob_centre_y);
  const auto input = [](DWORD flags, LONG x = 0, LONG y = 0)
  {
    INPUT event{};
    event.type = INPUT_MOUSE;
    event.mi.dx = x;
    event.mi.dy = y;
    event.mi.dwFlags = flags;
    return event;
  };
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Half the divisor's size is added for rounding, and dividing by width - 1 puts the last pixel
  // at the end of the range. On a screen 1024 wide, x = 1023 gives 65535 and x = 0 gives 0.
  INPUT events[] = {// Absolute positions run from 0 to 65535 across the screen.
                    input(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (point.x * 65535 + width / 2) / (width - 1),
                          (point.y * 65535 + height / 2) / (height - 1)),
                    input(MOUSEEVENTF_LEFTDOWN), input(MOUSEEVENTF_LEFTUP), input(MOUSEEVENTF_LEFTDOWN),
                    input(MOUSEEVENTF_LEFTUP)};
  // A single call inserts the events in one run, with no other input between them, so the two
  // presses come close enough for a double-click. The result is the number of events accepted.
  ASSERT_EQ(SendInput(std::size(events), events, sizeof(INPUT)), std::size(events));
  ASSERT_TRUE(PumpUntil([&] { return tested.handler->calls.size() >= 5; }, 5s))
    << ::testing::PrintToString(tested.handler->calls);
  // Waits on after the fifth call, so that a surplus one would show up in the comparison.
  Pump(100ms);
  // The first click does not move, so its edit holds no performEdit. The second sets the default
  // of 1.0 and reports it, although the value was 1.0 already.
  EXPECT_EQ(tested.handler->calls, (std::vector<Edit>{{Kind::begin_edit, threshold},
                                                      {Kind::end_edit, threshold},
                                                      {Kind::begin_edit, threshold},
                                                      {Kind::perform_edit, threshold, 1.0},
                                                      {Kind::end_edit, threshold}}));
}
} // namespace
} // namespace Varo::Testing
