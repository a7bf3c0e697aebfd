/*
 * Makes a plain top-level X11 window for an editor to be embedded in and reads its pixels back as
 * a bitmap. Requests that change the window are followed by XSync, so the server has handled them
 * before the caller goes on. The display connection is borrowed and must outlive the window, as
 * the destructor still uses it.
 */
#include "tools/view_host/linux/host_window.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdint>

namespace Varo
{
namespace
{
// One channel of a pixel value of a TrueColor visual, as 8 bits.
std::uint32_t ChannelOf(unsigned long value, unsigned long mask)
{
  // Scales by shifting: a 5-bit channel of 31 becomes 31 << 3 = 248, a 10-bit one of 1023 becomes
  // 1023 >> 2 = 255.
  const int width = std::popcount(mask);
  const unsigned long channel = (value & mask) >> std::countr_zero(mask);
  return static_cast<std::uint32_t>(width >= 8 ? channel >> (width - 8) : channel << (8 - width));
}
} // namespace

X11HostWindow::X11HostWindow(Display* display, int x, int y, int width, int height)
  : display(display), width(width), height(height)
{
  const int screen = DefaultScreen(display);
  window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned int>(width),
                               static_cast<unsigned int>(height), 0, 0, unpainted);
  XMapWindow(display, window);
  XSync(display, False);
}

X11HostWindow::~X11HostWindow()
{
  XDestroyWindow(display, window);
  XSync(display, False);
}

void X11HostWindow::Resize(int new_width, int new_height)
{
  // Capture takes its size from these fields, so they must change together with the window.
  width = new_width;
  height = new_height;
  XResizeWindow(display, window, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
  XSync(display, False);
}

void* X11HostWindow::ParentHandle() const
{
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}

std::vector<Window> X11HostWindow::Children() const
{
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0)
  {
    found.assign(children, children + count);
  }
  // Xlib allocates the list, and leaves it null when there are no children.
  if (children != nullptr)
  {
    XFree(children);
  }
  return found;
}

Bitmap X11HostWindow::Capture() const
{
  XSync(display, False);
  Bitmap picture(width, height);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned int>(width), static_cast<unsigned int>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr)
  {
    // A failed read still gives a bitmap of the window's size, with no pixel set here.
    return picture;
  }
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  for (int y = 0; y < height; ++y)
  {
    for (int x = 0; x < width; ++x)
    {
      const unsigned long value = XGetPixel(image, x, y);
      picture.Set(x, y,
                  PackPixel(0xFF, ChannelOf(value, visual->red_mask), ChannelOf(value, visual->green_mask),
                            ChannelOf(value, visual->blue_mask)));
    }
  }
  XDestroyImage(image);
  return picture;
}
} // namespace Varo
