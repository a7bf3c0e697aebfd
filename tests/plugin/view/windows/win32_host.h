#pragma once

#include "ui/core/bitmap.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>

// A host's side of an editor view on Windows, for the tests of the editors'
// windows: its message loop and its top-level window.
namespace Varo::Testing
{
inline constexpr wchar_t host_class[] = L"VaroTestHostWindow";
inline constexpr wchar_t editor_class[] = L"IPlugWndClass";

// The class of the host's windows, served by `procedure`.
inline void RegisterHostWindowClass(WNDPROC procedure = DefWindowProcW)
{
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = host_class;
  RegisterClassW(&window_class);
}

inline LPARAM Position(int x, int y)
{
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// Serves the thread's messages until `done` answers true or `timeout` passed.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true)
  {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done())
    {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline)
    {
      return false;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void Pump(std::chrono::milliseconds duration)
{
  PumpUntil([] { return false; }, duration);
}

// A host's top-level window: a pop-up, so that all of it is client area.
class HostWindow
{
public:
  HostWindow(int x, int y, int width, int height)
    : window(CreateWindowExW(0, host_class, L"Host", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr)),
      width(width), height(height)
  {
  }
  ~HostWindow() { DestroyWindow(window); }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND Handle() const { return window; }

  // The editor's window among the children of `parent` (this window when
  // none), or null.
  HWND EditorWindow(HWND parent = nullptr) const
  {
    return FindWindowExW(parent != nullptr ? parent : window, nullptr, editor_class, L"IPlug");
  }

  // A host resizing its window for the view's new size.
  void Resize(int new_width, int new_height)
  {
    width = new_width;
    height = new_height;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // What the window shows, child windows included, as opaque 0xFFRRGGBB pixels.
  Bitmap Capture() const { return Capture(width, height); }

  // The same of the window's top left `picture_width` × `picture_height`.
  Bitmap Capture(int picture_width, int picture_height) const
  {
    Bitmap picture(picture_width, picture_height);
    const HDC window_device = GetDC(window);
    const HDC memory = CreateCompatibleDC(window_device);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture_width;
    info.bmiHeader.biHeight = -picture_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(window_device, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture_width, picture_height, window_device, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < picture_height; ++y)
    {
      for (int x = 0; x < picture_width; ++x)
      {
        picture.Set(x, y, 0xFF000000u | (pixels[y * picture_width + x] & 0xFFFFFFu));
      }
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, window_device);
    return picture;
  }

private:
  HWND window;
  int width;
  int height;
};
} // namespace Varo::Testing
