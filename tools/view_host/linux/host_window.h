#pragma once

#include "ui/core/bitmap.h"

#include <X11/Xlib.h>

#include <vector>

namespace Varo
{
// A host's top-level X11 window that an editor view is embedded in. It is
// mapped when made and filled with a colour no editor shows, so that a pixel
// the editor did not paint stands out.
class X11HostWindow
{
public:
  static constexpr unsigned long unpainted = 0xFF00FF;

  X11HostWindow(Display* display, int x, int y, int width, int height);
  ~X11HostWindow();
  X11HostWindow(const X11HostWindow&) = delete;
  X11HostWindow& operator=(const X11HostWindow&) = delete;

  Window Id() const { return window; }
  // The window as the parent handle of platform type "X11EmbedWindowID".
  void* ParentHandle() const;

  // A host resizing its window for the view's new size.
  void Resize(int new_width, int new_height);

  // The windows embedded in this one, bottom first.
  std::vector<Window> Children() const;

  // What the window shows, child windows included, as opaque 0xFFRRGGBB pixels.
  Bitmap Capture() const;

private:
  Display* display;
  Window window;
  int width;
  int height;
};
} // namespace Varo
