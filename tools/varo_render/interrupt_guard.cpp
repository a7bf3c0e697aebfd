#include "tools/varo_render/interrupt_guard.h"

#include "tools/varo_render/user_error.h"

#include <csignal>

namespace Varo
{
namespace
{
volatile std::sig_atomic_t signalled = 0;

void RaiseFlag(int) { signalled = 1; }
} // namespace

namespace
{
constexpr int kSignals[] = {SIGINT, SIGTERM};

// A signal the parent chose to ignore (a background job's interrupt) stays ignored.
void Catch(int signal)
{
  if (std::signal(signal, RaiseFlag) == SIG_IGN)
  {
    std::signal(signal, SIG_IGN);
  }
}

void Release(int signal)
{
  if (std::signal(signal, SIG_DFL) == SIG_IGN)
  {
    std::signal(signal, SIG_IGN);
  }
}
} // namespace

InterruptGuard::InterruptGuard()
{
  for (int signal : kSignals)
  {
    Catch(signal);
  }
}

InterruptGuard::~InterruptGuard()
{
  for (int signal : kSignals)
  {
    Release(signal);
  }
}

void InterruptGuard::Check()
{
  if (signalled != 0)
  {
    throw Interrupted();
  }
}
} // namespace Varo
