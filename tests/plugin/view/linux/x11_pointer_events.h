#pragma once

// Include after <gtest/gtest.h>: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

namespace Varo::Testing
{
// A pointer event in `window` at (x, y), filled as the X server fills it but
// for the root coordinates, which only the caller knows.
template <typename PointerEvent>
PointerEvent PointerEventIn(Display* display, Window window, int type, int x, int y, unsigned int state, Time time)
{
  PointerEvent event{};
  event.type = type;
  event.display = display;
  event.window = window;
  event.root = DefaultRootWindow(display);
  event.time = time;
  event.x = x;
  event.y = y;
  event.state = state;
  event.same_screen = True;
  return event;
}

// A window's place in its parent, size and depth, as the server reports them.
struct WindowGeometry
{
  int x = -1;
  int y = -1;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int depth = 0;
};

inline WindowGeometry GeometryOf(Display* display, Window window)
{
  WindowGeometry geometry;
  Window root = 0;
  unsigned int border = 0;
  XGetGeometry(display, window, &root, &geometry.x, &geometry.y, &geometry.width, &geometry.height, &border,
               &geometry.depth);
  return geometry;
}
} // namespace Varo::Testing
