#pragma once

#include <X11/Xlib.h>

namespace Varo
{
// While it lives, X errors on one connection of ours are dropped instead of
// reaching the process's error handler. Xlib's handler is process-wide and its
// default one ends the process, which a plug-in must never do, e.g. when the
// host destroyed its window before ours. Errors of other connections still go
// to the handler installed before. Xlib reads a connection only inside calls
// on it, so a trap around each of our entry points catches every error of
// ours. Traps nest; they live on the host's main thread only.
class XErrorTrap
{
public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether an error of the connection was dropped while this trap was the
  // innermost one for it.
  bool Caught() const { return caught; }

private:
  static int Handle(Display* display, XErrorEvent* error);

  Display* display;
  XErrorTrap* outer;
  XErrorHandler previous;
  bool caught = false;
};
} // namespace Varo
