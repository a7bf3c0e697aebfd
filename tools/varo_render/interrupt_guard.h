#pragma once

namespace Varo
{
// While it lives, an interrupt, termination, hang-up or quit signal only
// raises a flag, so that the render can stop between blocks and remove its
// temporary files instead of dying with them in place; a broken pipe shows as
// a failed write instead of ending the program.
class InterruptGuard
{
public:
  InterruptGuard();
  ~InterruptGuard();

  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // Throws Interrupted once a signal has come.
  static void Check();
  // The signal that came, or 0.
  static int Signal();
};
} // namespace Varo
