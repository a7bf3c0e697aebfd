// The editor's window on Windows: a Win32 child window of the host's window,
// painted with GDI from the editor's surface and refreshed by a window timer.
#include "plugin/platform/editor_window.h"
#include "plugin/binding/module_handle.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace Varo
{
namespace
{
constexpr wchar_t class_name[] = L"IPlugWndClass";
constexpr wchar_t window_name[] = L"IPlug";
constexpr UINT_PTR refresh_timer = 2;

// Module-wide, touched only while windows open and close, on the host's main
// thread. The class is registered while any editor window of the module is
// open or being created.
int open_windows = 0;
// Handed to the window being created, for its timer.
int creating_frames_per_second = 0;

HINSTANCE ModuleInstance()
{
  return static_cast<HINSTANCE>(ModuleHandle());
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

void RegisterWindowClass()
{
  WNDCLASSW window_class{};
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = ModuleInstance();
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = class_name;
  // A class left behind by a window the host destroyed under us is reused.
  RegisterClassW(&window_class);
}

// One window fewer; the class goes with the last one.
void WindowGone()
{
  if (--open_windows == 0)
  {
    UnregisterClassW(class_name, ModuleInstance());
  }
}

MouseModifiers ModifiersOf(WPARAM key_state)
{
  return MouseModifiers{.left = (key_state & MK_LBUTTON) != 0,
                        .right = (key_state & MK_RBUTTON) != 0,
                        .shift = (key_state & MK_SHIFT) != 0,
                        .control = (key_state & MK_CONTROL) != 0,
                        .alt = GetKeyState(VK_MENU) < 0};
}

class Win32EditorWindow final : public EditorWindow
{
public:
  explicit Win32EditorWindow(WindowContent& editor) : editor(editor) {}
  ~Win32EditorWindow() override { Close(); }

  bool Create(HWND parent, const Rect& placement);
  std::optional<Rect> Placement() const override;
  void FitContent() override;

  // The window's messages once it knows its editor.
  LRESULT Handle(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);

private:
  void Close();
  void Paint(HWND handle);
  void CopySurface(HDC device, const Rect& area) const;

  WindowContent& editor;
  HWND window = nullptr;
  HWND parent = nullptr;
  // While a button release gives up the capture.
  bool releasing = false;
};

bool Win32EditorWindow::Create(HWND new_parent, const Rect& placement)
{
  if (open_windows++ == 0)
  {
    RegisterWindowClass();
  }
  creating_frames_per_second = editor.FramesPerSecond();
  parent = new_parent;
  window = CreateWindowExW(0, class_name, window_name, WS_CHILD | WS_VISIBLE, placement.left, placement.top,
                           placement.Width(), placement.Height(), parent, nullptr, ModuleInstance(), this);
  if (window == nullptr)
  {
    WindowGone();
    return false;
  }
  return true;
}

void Win32EditorWindow::Close()
{
  if (window == nullptr)
  {
    return;
  }
  const HWND closing = std::exchange(window, nullptr);
  // A drag in progress cannot get its release any more.
  editor.OnCaptureLost();
  SetWindowLongPtrW(closing, GWLP_USERDATA, 0);
  DestroyWindow(closing);
  WindowGone();
}

std::optional<Rect> Win32EditorWindow::Placement() const
{
  RECT area{};
  if (window == nullptr || !GetWindowRect(window, &area))
  {
    return std::nullopt;
  }
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&area), 2);
  return Rect{area.left, area.top, area.right, area.bottom};
}

void Win32EditorWindow::FitContent()
{
  if (window == nullptr)
  {
    return;
  }
  const Bitmap& surface = editor.Surface();
  SetWindowPos(window, nullptr, 0, 0, surface.Width(), surface.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

void Win32EditorWindow::CopySurface(HDC device, const Rect& area) const
{
  const Bitmap& surface = editor.Surface();
  // The area's own rows make the DIB: GDIs differ on where a source rectangle
  // starts in a top-down DIB, but not when it starts at the first row.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = surface.Width();
  // Negative: the rows run top-down, as in the surface.
  info.bmiHeader.biHeight = -area.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // 0xAARRGGBB words are the DIB's blue, green, red, unused bytes.
  StretchDIBits(device, area.left, area.top, area.Width(), area.Height(), area.left, 0, area.Width(), area.Height(),
                surface.Row(area.top), &info, DIB_RGB_COLORS, SRCCOPY);
}

void Win32EditorWindow::Paint(HWND handle)
{
  RECT update{};
  if (!GetUpdateRect(handle, &update, FALSE))
  {
    return;
  }
  const Rect area = Rect{update.left, update.top, update.right, update.bottom}.Intersection(editor.Surface().Bounds());
  PAINTSTRUCT paint{};
  const HDC device = BeginPaint(handle, &paint);
  if (!area.IsEmpty())
  {
    editor.Paint(area);
    CopySurface(device, area);
  }
  EndPaint(handle, &paint);
}

LRESULT Win32EditorWindow::Handle(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
  const int x = GET_X_LPARAM(lparam);
  const int y = GET_Y_LPARAM(lparam);
  switch (message)
  {
  case WM_PAINT: Paint(handle); return 0;
  case WM_TIMER:
    if (wparam == refresh_timer)
    {
      editor.Tick();
      if (const std::optional<Rect> dirty = editor.DirtyArea())
      {
        const RECT area{dirty->left, dirty->top, dirty->right, dirty->bottom};
        InvalidateRect(handle, &area, FALSE);
        UpdateWindow(handle);
      }
    }
    return 0;
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
    SetFocus(handle);
    SetCapture(handle);
    editor.OnMouseDown(x, y, ModifiersOf(wparam));
    return 0;
  case WM_MOUSEMOVE:
    if ((wparam & (MK_LBUTTON | MK_RBUTTON)) != 0)
    {
      if (GetCapture() == handle)
      {
        editor.OnMouseDrag(x, y, ModifiersOf(wparam));
      }
    }
    else
    {
      editor.OnMouseOver(x, y, ModifiersOf(wparam));
    }
    return 0;
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
    // The release ends the gesture, not the capture change it causes.
    releasing = true;
    ReleaseCapture();
    releasing = false;
    editor.OnMouseUp(x, y, ModifiersOf(wparam));
    return 0;
  case WM_CAPTURECHANGED:
    // Another window took the mouse, such as a menu or a dialog of the host's:
    // no release will come to end the gesture.
    if (!releasing && reinterpret_cast<HWND>(lparam) != handle)
    {
      editor.OnCaptureLost();
    }
    return 0;
  case WM_LBUTTONDBLCLK:
    if (editor.OnMouseDoubleClick(x, y, ModifiersOf(wparam)))
    {
      SetCapture(handle);
    }
    return 0;
  case WM_MOUSEWHEEL:
  {
    // Integer division truncates toward zero: a part of a notch is no notch.
    const int notches = GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA;
    // The position comes in screen coordinates.
    RECT area{};
    GetWindowRect(handle, &area);
    editor.OnMouseWheel(x - area.left, y - area.top, ModifiersOf(GET_KEYSTATE_WPARAM(wparam)), notches);
    return 0;
  }
  case WM_KEYDOWN:
  {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(handle, &cursor);
    if (!editor.OnKeyDown(cursor.x, cursor.y, static_cast<int>(wparam)))
    {
      SendMessageW(GetAncestor(parent, GA_ROOT), WM_KEYDOWN, wparam, lparam);
    }
    return DefWindowProcW(handle, message, wparam, lparam);
  }
  case WM_CLOSE: Close(); return 0;
  case WM_DESTROY:
    // Destroyed with the host's window rather than by Close.
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    window = nullptr;
    editor.OnCaptureLost();
    WindowGone();
    return 0;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: return 0;
  default: return DefWindowProcW(handle, message, wparam, lparam);
  }
}

LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
  if (message == WM_CREATE)
  {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    SetTimer(handle, refresh_timer, static_cast<UINT>(1000 / std::max(creating_frames_per_second, 1)), nullptr);
    SetFocus(handle);
    return 0;
  }
  auto* window = reinterpret_cast<Win32EditorWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (window == nullptr)
  {
    return DefWindowProcW(handle, message, wparam, lparam);
  }
  return window->Handle(handle, message, wparam, lparam);
}
} // namespace

Vst::FIDString EditorWindow::PlatformType()
{
  return Vst::kPlatformTypeHWND;
}

// Windows hosts hand their scale to the view; the system's own is theirs to apply.
double EditorWindow::DisplayScale()
{
  return 1;
}

std::unique_ptr<EditorWindow> EditorWindow::Open(WindowContent& editor, void* parent, Vst::IPlugFrame*,
                                                 const Rect& placement)
{
  auto window = std::make_unique<Win32EditorWindow>(editor);
  if (!window->Create(static_cast<HWND>(parent), placement))
  {
    return nullptr;
  }
  return window;
}
} // namespace Varo
