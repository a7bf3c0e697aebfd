// Our LV2 plug-ins' editors as an LV2 host shows them (ui:X11UI): found
// through lilv, instantiated in a window of the host's on a private X
// server, driven by the host's idle calls; edits reach the host through its
// write function and touch feature, Learn's threshold as an edit of its own.
#include <gtest/gtest.h>

#include "plugin/lv2/lv2_fixture.h"
#include "plugin/view/linux/x11_pointer_events.h"

#include "tools/view_host/linux/host_window.h"
#include "tools/view_host/linux/virtual_display.h"

#include "products/expander/editor/editor_layout.h"
#include "products/gate/parameters/gate_parameters.h"

#include <lv2/ui/ui.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace Varo::Testing
{
namespace
{
using namespace std::chrono_literals;

// Where the host's window is placed on the screen. SendPointer adds these to positions in the
// editor to get root coordinates, taking the editor to sit at the window's top left corner.
constexpr int host_x = 40;
constexpr int host_y = 60;

// What the UI told the host.
struct Written
{
  std::uint32_t port;
  float value;
  // The float is compared exactly, so expected values should be exact in single precision, as
  // -31.5 is.
  bool operator==(const Written&) const = default;
};
struct Touched
{
  std::uint32_t port;
  bool grabbed;
  bool operator==(const Touched&) const = default;
};

// Plays the host. The X server lasts for a whole suite, while the window, the UI library and the
// UI instance belong to one test. Open must come before anything that uses the handle, the idle
// interface or the editor's window. The UI's callbacks get this object back as their handle and
// append to sizes, touched and written, which the tests then read.
class Lv2UiTest : public Lv2CaseTest
{
protected:
  static void SetUpTestSuite()
  {
    if (VirtualDisplay::Available())
    {
      // A failed start leaves the pointer null and its reason in setup_error, which SetUp reports
      // for each test.
      display_server = VirtualDisplay::Start(setup_error, 1280, 900);
      if (display_server)
      {
        // The editor opens its own connection to the display the host is on.
        setenv("DISPLAY", display_server->Name().c_str(), 1);
      }
    }
  }

  static void TearDownTestSuite() { display_server.reset(); }

  void SetUp() override
  {
    // A machine without Xvfb skips the tests; one where it is installed but doesn't start fails
    // them.
    if (!VirtualDisplay::Available())
    {
      GTEST_SKIP() << "Xvfb is not installed; scripts/setup installs it";
    }
    ASSERT_TRUE(display_server) << setup_error;
    display = XOpenDisplay(display_server->Name().c_str());
    ASSERT_NE(display, nullptr);
    host_window = std::make_unique<X11HostWindow>(display, host_x, host_y, 200, 100);
    // The editor uses a connection of its own, so the server must have created the window before
    // its ID is handed over as a parent.
    XSync(display, False);
  }

  // The order matters: the UI's cleanup code lives in the library, so it runs before dlclose, and
  // the window goes before the connection it was made on. This also runs after a skipped or failed
  // SetUp, hence the null checks.
  void TearDown() override
  {
    Close();
    if (library != nullptr)
    {
      dlclose(library);
    }
    host_window.reset();
    if (display != nullptr)
    {
      XCloseDisplay(display);
    }
  }

  // The plug-in's UI as lilv finds it: the X11 kind, in a binary of the bundle.
  const LV2UI_Descriptor* FindUi()
  {
    LilvWorld* world = BuiltBundles().world();
    const LilvPlugin* described = BuiltBundles().Plugin(plugin().uri);
    LilvUIs* uis = lilv_plugin_get_uis(described);
    EXPECT_EQ(lilv_uis_size(uis), 1u);
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    LilvNode* x11 = lilv_new_uri(world, LV2_UI__X11UI);
    EXPECT_TRUE(lilv_ui_is_a(ui, x11));
    lilv_node_free(x11);
    // Copied, because the node belongs to the UI collection, which is freed before the comparison
    // below.
    const std::string uri = lilv_node_as_uri(lilv_ui_get_uri(ui));
    char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    // The library stays open until TearDown, as the descriptor and its functions point into it.
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    lilv_free(path);
    lilv_uis_free(uis);
    if (library == nullptr)
    {
      ADD_FAILURE() << dlerror();
      return nullptr;
    }
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    const LV2UI_Descriptor* descriptor = entry != nullptr ? entry(0) : nullptr;
    // The URI in the bundle's data must be the one the binary gives at index 0; other indices
    // aren't tried.
    if (descriptor == nullptr || uri != descriptor->URI)
    {
      ADD_FAILURE() << "the binary has no UI " << uri;
      return nullptr;
    }
    return descriptor;
  }

  void Open()
  {
    descriptor = FindUi();
    ASSERT_NE(descriptor, nullptr);
    map_feature = {LV2_URID__map, BuiltBundles().urids().map()};
    parent_feature = {LV2_UI__parent, host_window->ParentHandle()};
    // The resize and touch structures are members because the UI may call through them long after
    // Open has returned.
    resize = {this, [](LV2UI_Feature_Handle self, int width, int height)
              {
                static_cast<Lv2UiTest*>(self)->sizes.emplace_back(width, height);
                return 0;
              }};
    touch = {this, [](LV2UI_Feature_Handle self, std::uint32_t port, bool grabbed) {
               static_cast<Lv2UiTest*>(self)->touched.push_back({port, grabbed});
             }};
    resize_feature = {LV2_UI__resize, &resize};
    touch_feature = {LV2_UI__touch, &touch};
    // LV2 feature lists end with a null pointer.
    const LV2_Feature* features[] = {&map_feature, &parent_feature, &resize_feature, &touch_feature, nullptr};
    const auto write =
      [](LV2UI_Controller self, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
    {
      // Format 0 with the size of a float is a plain control value; writes in other formats are
      // not recorded.
      if (format == 0 && size == sizeof(float))
      {
        static_cast<Lv2UiTest*>(const_cast<void*>(self))->written.push_back({port, *static_cast<const float*>(buffer)});
      }
    };
    // The UI puts its window into widget, which EditorWindow reads back.
    handle = descriptor->instantiate(descriptor, plugin().uri.c_str(), VARO_LV2_FOLDER, write, this, &widget, features);
    ASSERT_NE(handle, nullptr);
    idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
  }

  void Close()
  {
    if (handle != nullptr)
    {
      descriptor->cleanup(handle);
      // Cleared so that the Close in TearDown does nothing after a test that has closed the editor
      // itself.
      handle = nullptr;
    }
  }

  // The host's idle calls, as its UI loop makes them, until `done` or a while.
  bool IdleUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
  {
    // Pushes out pointer events still queued on this connection, so that the idle calls can find
    // them.
    XSync(display, False);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline and before the first idle call. One that is
    // never true simply keeps the UI running for the timeout, as in the 300 ms wait for unwanted
    // edits.
    while (!done())
    {
      if (std::chrono::steady_clock::now() > deadline)
      {
        return false;
      }
      // Anything but 0 would mean that the UI has closed.
      EXPECT_EQ(idle->idle(handle), 0);
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  // What the host does when a port changes: one float in format 0, passed by an address that holds
  // only during the call.
  void Send(std::uint32_t port, float value) { descriptor->port_event(handle, port, sizeof(float), 0, &value); }

  // LV2 UIs address ports by index, so the tests look it up by symbol, which must be one the
  // plug-in has.
  std::uint32_t PortIndex(const std::string& symbol) const
  {
    LilvNode* node = lilv_new_string(BuiltBundles().world(), symbol.c_str());
    const LilvPlugin* described = BuiltBundles().Plugin(plugin().uri);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(described, node);
    lilv_node_free(node);
    return lilv_port_get_index(described, port);
  }

  // A pointer event in the editor's window at (x, y), delivered as the server would.
  template <typename PointerEvent>
  void SendPointer(int type, long mask, int x, int y, unsigned int state, unsigned int button, Time time)
  {
    XEvent event{};
    PointerEvent& pointer = reinterpret_cast<PointerEvent&>(event);
    pointer = PointerEventIn<PointerEvent>(display, EditorWindow(), type, x, y, state, time);
    pointer.x_root = host_x + x;
    pointer.y_root = host_y + y;
    // A motion event has no button field, so the argument is ignored for it.
    if constexpr (std::is_same_v<PointerEvent, XButtonEvent>)
    {
      pointer.button = button;
    }
    // Reaches the clients that selected this mask on the editor's window, without passing on to
    // its parents.
    XSendEvent(display, EditorWindow(), False, mask, &event);
  }

  // For an X11 UI the widget pointer is the window's ID itself, not an address.
  Window EditorWindow() const { return static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget)); }

  inline static std::unique_ptr<VirtualDisplay> display_server;
  inline static std::string setup_error;

  Display* display = nullptr;
  std::unique_ptr<X11HostWindow> host_window;
  void* library = nullptr;
  const LV2UI_Descriptor* descriptor = nullptr;
  const LV2UI_Idle_Interface* idle = nullptr;
  LV2UI_Handle handle = nullptr;
  LV2UI_Widget widget = nullptr;
  LV2_Feature map_feature{};
  LV2_Feature parent_feature{};
  LV2_Feature resize_feature{};
  LV2_Feature touch_feature{};
  LV2UI_Resize resize{};
  LV2UI_Touch touch{};
  std::vector<std::pair<int, int>> sizes;
  std::vector<Written> written;
  std::vector<Touched> touched;
};

TEST_P(Lv2UiTest, OpensTheEditorInTheHostsWindowAtItsSize)
{
  Open();
  ASSERT_FALSE(sizes.empty());
  // The editor must make a child window, not draw into the host's own.
  ASSERT_NE(EditorWindow(), host_window->Id());
  const WindowGeometry geometry = GeometryOf(display, EditorWindow());
  EXPECT_EQ(static_cast<int>(geometry.width), sizes.back().first);
  EXPECT_EQ(static_cast<int>(geometry.height), sizes.back().second);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  ASSERT_NE(XQueryTree(display, EditorWindow(), &root, &parent, &children, &count), 0);
  XFree(children);
  EXPECT_EQ(parent, host_window->Id());
  // Refreshes and port events come and go without an edit of the editor's own.
  for (const ProductParameter& row : plugin().product.parameters.Rows())
  {
    Send(PortIndex(SymbolOf(row)), PortValueOf(row, row.maximum));
  }
  IdleUntil([] { return false; }, 300ms);
  // An editor that echoed port events would send the host its own changes back.
  EXPECT_TRUE(written.empty());
  // Cleaning up takes the editor's window away.
  Close();
  XSync(display, False);
  ASSERT_NE(XQueryTree(display, host_window->Id(), &root, &parent, &children, &count), 0);
  XFree(children);
  EXPECT_EQ(count, 0u);
}

// VaroExpander's knobs: a drag is a gesture the host hears of, its value
// written to the port.
using Lv2ExpanderUiTest = Lv2UiTest;

TEST_P(Lv2ExpanderUiTest, ADragOnAKnobWritesItsPortBetweenTouches)
{
  Open();
  const std::uint32_t threshold = PortIndex("threshold");
  // Gives the drag a known start, and the idle calls below let the editor take it in before the
  // press.
  Send(threshold, -30);
  IdleUntil([] { return false; }, 200ms);
  const int x = EditorLayout::knob_lefts[2] + 21;
  const int y = EditorLayout::knob_top + 21;
  SendPointer<XButtonEvent>(ButtonPress, ButtonPressMask, x, y, 0, Button1, 1000);
  // Y grows downwards, so this moves up by 40. The state holds the buttons as they were just
  // before each event: none for the press, Button1 for the motion and the release.
  SendPointer<XMotionEvent>(MotionNotify, PointerMotionMask, x, y - 40, Button1Mask, 0, 1020);
  SendPointer<XButtonEvent>(ButtonRelease, ButtonReleaseMask, x, y - 40, Button1Mask, Button1, 1040);
  ASSERT_TRUE(IdleUntil([this] { return touched.size() >= 2; }));
  EXPECT_EQ(touched.front(), (Touched{threshold, true}));
  EXPECT_EQ(touched.back(), (Touched{threshold, false}));
  ASSERT_FALSE(written.empty());
  for (const Written& write : written)
  {
    EXPECT_EQ(write.port, threshold);
  }
  // Up is louder: from -30 dB toward 0.
  EXPECT_GT(written.back().value, -30.0f);
  EXPECT_LE(written.back().value, 0.0f);
}

// LV2 hosts own the Threshold port: the threshold Learn set comes back as an
// edit of the editor's, and the Learn button lets go.
using Lv2GateUiTest = Lv2UiTest;

TEST_P(Lv2GateUiTest, LearnsThresholdIsWrittenBackToTheHost)
{
  Open();
  Send(PortIndex("threshold"), -40);
  Send(PortIndex("learn"), 1);
  IdleUntil([] { return false; }, 200ms);
  // No audio runs here; the test plays the plug-in's output ports, the threshold first so that it
  // is known when the result arrives.
  Send(PortIndex("threshold_in_effect"), -31.5f);
  Send(PortIndex("learn_result"), 1);
  ASSERT_TRUE(IdleUntil(
    [this] {
      return std::find(written.begin(), written.end(), Written{PortIndex("threshold"), -31.5f}) != written.end();
    }));
  // No idle call comes between, so Learn must have been let go by the time the threshold was seen.
  EXPECT_NE(std::find(written.begin(), written.end(), Written{PortIndex("learn"), 0}), written.end());
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2UiTest, AllPlugins(), CaseName);
INSTANTIATE_TEST_SUITE_P(Bundles, Lv2ExpanderUiTest, ExpanderPlugins(), CaseName);
INSTANTIATE_TEST_SUITE_P(Bundles, Lv2GateUiTest, GatePlugins(), CaseName);
} // namespace
} // namespace Varo::Testing
