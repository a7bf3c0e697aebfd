#include "plugin/platform/linux/x_error_trap.h"

namespace Varo
{
namespace
{
XErrorTrap* innermost = nullptr;
} // namespace

XErrorTrap::XErrorTrap(Display* display)
  : display(display), outer(innermost), previous(XSetErrorHandler(&XErrorTrap::Handle))
{
  innermost = this;
}

XErrorTrap::~XErrorTrap()
{
  XSetErrorHandler(previous);
  innermost = outer;
}

int XErrorTrap::Handle(Display* display, XErrorEvent* error)
{
  const XErrorTrap* outermost = innermost;
  for (XErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer)
  {
    if (trap->display == display)
    {
      trap->caught = true;
      return 0;
    }
    outermost = trap;
  }
  return outermost != nullptr && outermost->previous != nullptr ? outermost->previous(display, error) : 0;
}
} // namespace Varo
