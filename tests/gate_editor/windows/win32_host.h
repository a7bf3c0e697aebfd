/*
 * Gives the tests a real top-level window and a message loop driven by hand.
 * RegisterHostWindowClass must run before the first HostWindow, whose constructor creates a window
 * of that class. An editor attached to Handle() is then found through EditorWindow, Pump and
 * PumpUntil deliver its messages, and Capture copies what is on show into a Bitmap. All of this
 * belongs on one thread, because PeekMessageW sees just the calling thread's messages and
 * DestroyWindow fails from another thread.
 */
#pragma once

#include "editor/bitmap.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>

// A host's side of an editor view on Windows, for the tests of VaroGate's
// view: its message loop and its top-level window.
namespace Varo::Testing
{
inline constexpr wchar_t host_class[] = L"VaroGateTestHost";
inline constexpr wchar_t editor_class[] = L"IPlugWndClass";

inline void RegisterHostWindowClass()
{
  // Registering the same name again in one process fails and leaves the first class in place, so
  // repeated calls change nothing.
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = host_class;
  RegisterClassW(&window_class);
}

inline LPARAM Position(int x, int y)
{
  // The casts keep the low 16 bits, so a negative coordinate survives: -1 becomes 0xFFFF, which
  // GET_X_LPARAM reads back as -1.
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// Drains the queue before asking done, so the condition sees the effect of delivered messages. It
// is asked at least once, even with a timeout of zero.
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
    // Sleeps until input arrives, but at most 10 ms, so a condition that changes without a message
    // is still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void Pump(std::chrono::milliseconds duration)
{
  PumpUntil([] { return false; }, duration);
}

// A host's top-level pop-up window, all client area.
class HostWindow
{
public:
  HostWindow(int width, int height)
      : window(CreateWindowExW(0, host_class, L"Host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr))
  {
  }
  ~HostWindow() { DestroyWindow(window); }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND Handle() const { return window; }
  // Looks at direct children and gives null while there is no such window.
  HWND EditorWindow() const { return FindWindowExW(window, nullptr, editor_class, L"IPlug"); }

  void Resize(int width, int height)
  {
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // What the window shows, child windows included.
  Bitmap Capture(int width, int height) const
  {
    Bitmap picture(width, height);
    const HDC window_device = GetDC(window);
    const HDC memory = CreateCompatibleDC(window_device);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height stores the rows top-down, so row y starts at y * width.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(window_device, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, window_device, 0, 0, SRCCOPY);
    // GDI may batch drawing; the copy has to be finished before the bits are read directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
    {
      for (int x = 0; x < width; ++x)
      {
        // The top byte of a 32-bit BI_RGB pixel carries no alpha, so it is set to opaque:
        // 0x00123456 becomes 0xFF123456.
        picture.Set(x, y, 0xFF000000u | (pixels[y * width + x] & 0xFFFFFFu));
      }
    }
    // A bitmap cannot be deleted properly while it is selected into a device context.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, window_device);
    return picture;
  }

private:
  HWND window;
};

} // namespace Varo::Testing
