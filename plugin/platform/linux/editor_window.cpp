// The editor's window on Linux: an X11 child window of the host's window, on a
// connection of its own, whose events and refresh timer the host's run loop
// drives. No thread of our own: everything runs in the host's main loop.
#include "plugin/platform/linux/x_error_trap.h"

#include "plugin/abi/irun_loop.h"
#include "plugin/abi/ptr.h"
#include "plugin/abi/ref_counted.h"
#include "plugin/platform/editor_window.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace Varo
{
namespace
{
// How close in time and place a second click must follow the first to make a
// double-click: the defaults of Windows, whose gestures the editor expects.
constexpr Time double_click_milliseconds = 500;
constexpr int double_click_distance = 2;

constexpr long window_events =
  ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask;
// No crossing events while the pointer is grabbed: a LeaveNotify that comes
// after the grab began says that the grab has gone.
constexpr unsigned int pointer_events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

MouseModifiers ModifiersOf(unsigned int state)
{
  return MouseModifiers{.left = (state & Button1Mask) != 0,
                        .right = (state & Button3Mask) != 0,
                        .shift = (state & ShiftMask) != 0,
                        .control = (state & ControlMask) != 0,
                        .alt = (state & Mod1Mask) != 0};
}

unsigned int ButtonMaskOf(unsigned int button)
{
  switch (button)
  {
  case Button1: return Button1Mask;
  case Button3: return Button3Mask;
  default: return 0;
  }
}

// Where one 8-bit channel goes in a pixel value of the window's visual.
class ChannelPlacement
{
public:
  explicit ChannelPlacement(unsigned long mask) : mask(mask), shift(std::countr_zero(mask)), width(std::popcount(mask))
  {
  }

  unsigned long Place(std::uint32_t value) const
  {
    const unsigned long scaled = width >= 8 ? static_cast<unsigned long>(value) << (width - 8) : value >> (8 - width);
    return (scaled << shift) & mask;
  }

private:
  unsigned long mask;
  int shift;
  int width;
};

class X11EditorWindow;

// Takes the host run loop's calls for one window. The run loop holds
// references of its own and may call after the window has gone, so the window
// detaches itself when it closes.
class RunLoopClient final : public RefCounted<Vst::IEventHandler, Vst::ITimerHandler>
{
public:
  explicit RunLoopClient(X11EditorWindow& window) : window(&window) {}

  void Detach() { window = nullptr; }

  void onFDIsSet(int fd) override;
  void onTimer() override;

private:
  ~RunLoopClient() override = default;

  X11EditorWindow* window;
};

class X11EditorWindow final : public EditorWindow
{
public:
  // Takes over the connection.
  X11EditorWindow(WindowContent& editor, Display* display) : editor(editor), display(display) {}
  ~X11EditorWindow() override;

  bool Create(Window parent, Vst::IPlugFrame* frame, const Rect& placement);
  std::optional<Rect> Placement() const override;
  void FitContent() override;

  // Handles every event that has arrived.
  void ProcessEvents();
  // One tick of the refresh timer: repaints what the editor marked dirty.
  void Refresh();

private:
  struct Click
  {
    unsigned int button;
    Time time;
    int x;
    int y;
  };

  void ConnectRunLoop(Vst::IPlugFrame* frame);
  void HandleEvents();
  void Handle(const XEvent& event);
  void OnButtonPress(const XButtonEvent& event);
  void OnButtonRelease(const XButtonEvent& event);
  void OnMotion(const XMotionEvent& event);
  void OnLeave(const XCrossingEvent& event);
  bool IsDoubleClick(const XButtonEvent& event);
  void Capture();
  void ReleaseCapture();
  // The server broke the grab, or the window goes: the gesture ends.
  void LoseCapture();
  void PaintArea(const Rect& area);
  // The image the surface is copied through, of the surface's size.
  bool MakeImage();

  WindowContent& editor;
  Display* display;
  // 0 once the window is destroyed, by us or with the host's window.
  Window window = 0;
  Colormap colormap = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  std::optional<ChannelPlacement> red;
  std::optional<ChannelPlacement> green;
  std::optional<ChannelPlacement> blue;
  Ptr<Vst::IRunLoop> run_loop;
  Ptr<RunLoopClient> client;
  // The pointer is grabbed from a press until the release, like the mouse
  // capture on Windows, so a drag that leaves the window goes on.
  bool captured = false;
  // The request that took the grab, while it holds: events the server made
  // before it belong to an earlier grab.
  std::optional<unsigned long> grab_request;
  std::optional<Rect> exposed;
  std::optional<Click> last_click;
};

void RunLoopClient::onFDIsSet(int)
{
  if (window != nullptr)
  {
    window->ProcessEvents();
  }
}

void RunLoopClient::onTimer()
{
  if (window != nullptr)
  {
    window->Refresh();
  }
}

bool X11EditorWindow::Create(Window parent, Vst::IPlugFrame* frame, const Rect& placement)
{
  const XErrorTrap trap(display);
  const int screen = DefaultScreen(display);
  XVisualInfo visual{};
  if (XMatchVisualInfo(display, screen, 24, TrueColor, &visual) == 0)
  {
    return false;
  }
  red.emplace(visual.red_mask);
  green.emplace(visual.green_mask);
  blue.emplace(visual.blue_mask);

  // A colormap of the window's own visual lets it differ from the parent's.
  colormap = XCreateColormap(display, RootWindow(display, screen), visual.visual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = colormap;
  attributes.event_mask = window_events;
  window = XCreateWindow(display, parent, placement.left, placement.top,
                         static_cast<unsigned int>(std::max(placement.Width(), 1)),
                         static_cast<unsigned int>(std::max(placement.Height(), 1)), 0, visual.depth, InputOutput,
                         visual.visual, CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  gc = XCreateGC(display, window, 0, nullptr);
  this->visual = visual.visual;
  depth = visual.depth;
  if (!MakeImage())
  {
    return false;
  }
  XMapWindow(display, window);
  // A parent that is not a window shows up here, as an error of the round trip.
  XSync(display, False);
  if (trap.Caught())
  {
    window = 0;
    return false;
  }

  ConnectRunLoop(frame);
  if (!run_loop)
  {
    // Without a run loop nothing would ever paint: show the editor once.
    PaintArea(editor.Surface().Bounds());
  }
  XFlush(display);
  return true;
}

bool X11EditorWindow::MakeImage()
{
  if (image != nullptr)
  {
    XDestroyImage(image);
    image = nullptr;
  }
  const Bitmap& surface = editor.Surface();
  image = XCreateImage(display, visual, static_cast<unsigned int>(depth), ZPixmap, 0, nullptr,
                       static_cast<unsigned int>(std::max(surface.Width(), 1)),
                       static_cast<unsigned int>(std::max(surface.Height(), 1)), 32, 0);
  if (image == nullptr)
  {
    return false;
  }
  // XDestroyImage frees the pixels with free().
  image->data = static_cast<char*>(
    std::calloc(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height), 1));
  return image->data != nullptr;
}

void X11EditorWindow::FitContent()
{
  if (window == 0)
  {
    return;
  }
  const XErrorTrap trap(display);
  const Bitmap& surface = editor.Surface();
  XResizeWindow(display, window, static_cast<unsigned int>(std::max(surface.Width(), 1)),
                static_cast<unsigned int>(std::max(surface.Height(), 1)));
  if (MakeImage())
  {
    PaintArea(surface.Bounds());
  }
  XFlush(display);
}

void X11EditorWindow::ConnectRunLoop(Vst::IPlugFrame* frame)
{
  Ptr<Vst::IRunLoop> loop = Ptr<Vst::IPlugFrame>::share(frame).query<Vst::IRunLoop>();
  if (!loop)
  {
    return;
  }
  run_loop = loop;
  client = MakeObject<RunLoopClient>(*this);
  const int frames_per_second = std::max(editor.FramesPerSecond(), 1);
  run_loop->registerEventHandler(client.get(), ConnectionNumber(display));
  run_loop->registerTimer(client.get(), static_cast<Vst::uint64>(1000 / frames_per_second));
}

X11EditorWindow::~X11EditorWindow()
{
  if (run_loop)
  {
    run_loop->unregisterEventHandler(client.get());
    run_loop->unregisterTimer(client.get());
  }
  if (client)
  {
    client->Detach();
  }
  const XErrorTrap trap(display);
  if (window != 0)
  {
    ReleaseCapture();
    XDestroyWindow(display, window);
  }
  // A drag in progress cannot get its release any more.
  editor.OnCaptureLost();
  if (image != nullptr)
  {
    XDestroyImage(image);
  }
  if (gc != nullptr)
  {
    XFreeGC(display, gc);
  }
  if (colormap != 0)
  {
    XFreeColormap(display, colormap);
  }
  XSync(display, False);
  XCloseDisplay(display);
}

std::optional<Rect> X11EditorWindow::Placement() const
{
  if (window == 0)
  {
    return std::nullopt;
  }
  const XErrorTrap trap(display);
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) == 0)
  {
    return std::nullopt;
  }
  return Rect{x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
}

void X11EditorWindow::ProcessEvents()
{
  const XErrorTrap trap(display);
  HandleEvents();
  XFlush(display);
}

void X11EditorWindow::Refresh()
{
  const XErrorTrap trap(display);
  // Events a round trip has queued would not wake the run loop again.
  HandleEvents();
  editor.Tick();
  if (const std::optional<Rect> area = editor.DirtyArea())
  {
    PaintArea(*area);
  }
  XFlush(display);
}

void X11EditorWindow::HandleEvents()
{
  while (XPending(display) > 0)
  {
    XEvent event;
    XNextEvent(display, &event);
    if (window != 0 && event.xany.window == window)
    {
      Handle(event);
    }
  }
}

void X11EditorWindow::Handle(const XEvent& event)
{
  switch (event.type)
  {
  case Expose:
  {
    const XExposeEvent& expose = event.xexpose;
    const Rect area{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height};
    exposed = exposed ? exposed->Union(area) : area;
    if (expose.count == 0)
    {
      PaintArea(*exposed);
      exposed.reset();
    }
    break;
  }
  case ButtonPress: OnButtonPress(event.xbutton); break;
  case ButtonRelease: OnButtonRelease(event.xbutton); break;
  case MotionNotify: OnMotion(event.xmotion); break;
  case LeaveNotify: OnLeave(event.xcrossing); break;
  case UnmapNotify:
    // An unmapped window loses its grab.
    if (captured)
    {
      LoseCapture();
    }
    break;
  case DestroyNotify:
    window = 0;
    LoseCapture();
    break;
  default: break;
  }
}

void X11EditorWindow::OnButtonPress(const XButtonEvent& event)
{
  switch (event.button)
  {
  case Button4:
  case Button5:
    editor.OnMouseWheel(event.x, event.y, ModifiersOf(event.state), event.button == Button4 ? 1 : -1);
    return;
  case Button1:
  case Button3: break;
  default: return;
  }
  // X reports the state before the press; the editor expects the pressed
  // button among the modifiers, as Windows gives them.
  const MouseModifiers modifiers = ModifiersOf(event.state | ButtonMaskOf(event.button));
  if (IsDoubleClick(event))
  {
    // As on Windows, only the left button has a double-click; the right one's
    // second press does nothing.
    if (event.button == Button1 && editor.OnMouseDoubleClick(event.x, event.y, modifiers))
    {
      Capture();
    }
    return;
  }
  Capture();
  editor.OnMouseDown(event.x, event.y, modifiers);
}

void X11EditorWindow::OnButtonRelease(const XButtonEvent& event)
{
  if (event.button != Button1 && event.button != Button3)
  {
    return;
  }
  ReleaseCapture();
  editor.OnMouseUp(event.x, event.y, ModifiersOf(event.state & ~ButtonMaskOf(event.button)));
}

void X11EditorWindow::OnMotion(const XMotionEvent& event)
{
  const MouseModifiers modifiers = ModifiersOf(event.state);
  if (modifiers.left || modifiers.right)
  {
    if (captured)
    {
      editor.OnMouseDrag(event.x, event.y, modifiers);
    }
    return;
  }
  editor.OnMouseOver(event.x, event.y, modifiers);
}

void X11EditorWindow::OnLeave(const XCrossingEvent& event)
{
  // A window that became unviewable (the host hid or unmapped it, or one of
  // its ancestors) loses the grab, and the server tells with crossing events.
  if (captured && grab_request && event.mode != NotifyGrab && event.serial >= *grab_request)
  {
    LoseCapture();
  }
}

bool X11EditorWindow::IsDoubleClick(const XButtonEvent& event)
{
  const bool second = last_click && last_click->button == event.button &&
                      event.time - last_click->time <= double_click_milliseconds &&
                      std::abs(event.x - last_click->x) <= double_click_distance &&
                      std::abs(event.y - last_click->y) <= double_click_distance;
  // A third click starts a new pair.
  last_click = second ? std::nullopt : std::optional<Click>(Click{event.button, event.time, event.x, event.y});
  return second;
}

void X11EditorWindow::Capture()
{
  const unsigned long request = NextRequest(display);
  const int status =
    XGrabPointer(display, window, False, pointer_events, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  // Without the grab the press's own implicit grab holds the pointer, and
  // crossing events say nothing about it.
  grab_request = status == GrabSuccess ? std::optional<unsigned long>(request) : std::nullopt;
  captured = true;
}

void X11EditorWindow::ReleaseCapture()
{
  if (captured)
  {
    XUngrabPointer(display, CurrentTime);
    captured = false;
    grab_request.reset();
  }
}

void X11EditorWindow::LoseCapture()
{
  captured = false;
  grab_request.reset();
  editor.OnCaptureLost();
}

void X11EditorWindow::PaintArea(const Rect& area)
{
  const Bitmap& surface = editor.Surface();
  const Rect clipped = area.Intersection(surface.Bounds());
  if (window == 0 || clipped.IsEmpty())
  {
    return;
  }
  editor.Paint(clipped);
  // The usual visual holds 0x00RRGGBB words in the machine's byte order, as
  // the surface does: rows are copied, not converted pixel by pixel.
  const bool same_layout = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                           image->blue_mask == 0xFF &&
                           image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  for (int y = clipped.top; y < clipped.bottom; ++y)
  {
    const Pixel* row = surface.Row(y);
    if (same_layout)
    {
      auto* target =
        reinterpret_cast<std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
      std::copy(row + clipped.left, row + clipped.right, target + clipped.left);
      continue;
    }
    for (int x = clipped.left; x < clipped.right; ++x)
    {
      const Pixel pixel = row[x];
      XPutPixel(image, x, y, red->Place(RedOf(pixel)) | green->Place(GreenOf(pixel)) | blue->Place(BlueOf(pixel)));
    }
  }
  XPutImage(display, window, gc, image, clipped.left, clipped.top, clipped.left, clipped.top,
            static_cast<unsigned int>(clipped.Width()), static_cast<unsigned int>(clipped.Height()));
}
} // namespace

Vst::FIDString EditorWindow::PlatformType()
{
  return Vst::kPlatformTypeX11EmbedWindowID;
}

double EditorWindow::DisplayScale()
{
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
  {
    return 1;
  }
  constexpr double standard_dpi = 96;
  double dpi = 0;
  // Desktops publish their chosen resolution as the Xft.dpi resource.
  if (const char* resources = XResourceManagerString(display))
  {
    XrmInitialize();
    if (const XrmDatabase database = XrmGetStringDatabase(resources))
    {
      char* type = nullptr;
      XrmValue value{};
      if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True && value.addr != nullptr)
      {
        dpi = std::atof(value.addr);
      }
      XrmDestroyDatabase(database);
    }
  }
  if (!(dpi > 0))
  {
    const int screen = DefaultScreen(display);
    const int millimetres = DisplayWidthMM(display, screen);
    if (millimetres > 0)
    {
      dpi = DisplayWidth(display, screen) * 25.4 / millimetres;
    }
  }
  XCloseDisplay(display);
  return dpi > 0 ? dpi / standard_dpi : 1;
}

std::unique_ptr<EditorWindow> EditorWindow::Open(WindowContent& editor, void* parent, Vst::IPlugFrame* frame,
                                                 const Rect& placement)
{
  // The host hands over the X window id itself as the pointer.
  const auto parent_window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
  if (parent_window == 0)
  {
    return nullptr;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
  {
    return nullptr;
  }
  auto window = std::make_unique<X11EditorWindow>(editor, display);
  if (!window->Create(parent_window, frame, placement))
  {
    return nullptr;
  }
  return window;
}
} // namespace Varo
