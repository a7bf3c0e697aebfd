#pragma once

namespace Varo
{
// While it lives, an interrupt or termination signal only raises a flag, so
// that the render can stop between blocks and remove its temporary files
// instead of dying with them in place.
class InterruptGuard
{
public:
  InterruptGuard();
  ~InterruptGuard();

  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // Throws Interrupted once a signal has come.
  static void Check();
};
} // namespace Varo
