#include "tools/varo_render/interrupt_guard.h"

#include "tools/varo_render/user_error.h"

#include <csignal>

#include <signal.h>

namespace Varo
{
namespace
{
volatile std::sig_atomic_t signalled = 0;

void RaiseFlag(int signal)
{
  signalled = signal;
}

constexpr int signals_value[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct sigaction previous[sizeof signals_value / sizeof signals_value[0]];
struct sigaction previous_pipe;

// Without SA_RESTART, so that a read waiting on a pipe returns to be told.
void Catch(int signal, struct sigaction& before)
{
  struct sigaction action
  {
  };
  action.sa_handler = RaiseFlag;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, nullptr, &before);
  // A signal the parent chose to ignore (a background job's interrupt) stays ignored.
  if (before.sa_handler != SIG_IGN)
  {
    sigaction(signal, &action, nullptr);
  }
}
} // namespace

InterruptGuard::InterruptGuard()
{
  for (std::size_t index = 0; index < sizeof signals_value / sizeof signals_value[0]; ++index)
  {
    Catch(signals_value[index], previous[index]);
  }
  struct sigaction ignore
  {
  };
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous_pipe);
}

InterruptGuard::~InterruptGuard()
{
  for (std::size_t index = 0; index < sizeof signals_value / sizeof signals_value[0]; ++index)
  {
    sigaction(signals_value[index], &previous[index], nullptr);
  }
  sigaction(SIGPIPE, &previous_pipe, nullptr);
}

void InterruptGuard::Check()
{
  if (signalled != 0)
  {
    throw Interrupted(signalled);
  }
}

int InterruptGuard::Signal()
{
  return signalled;
}
} // namespace Varo
