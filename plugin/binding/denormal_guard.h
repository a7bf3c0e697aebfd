#pragma once

#include <xmmintrin.h>

namespace Varo
{
// Flushes denormal results and operands to zero for the life of the guard and
// then restores the calling thread's own setting: recursive filters decaying
// into silence would otherwise run many times slower, and the host's
// floating-point state must be left as the host set it.
class DenormalGuard
{
public:
  DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | flush_to_zero | denormals_are_zero); }
  ~DenormalGuard() { _mm_setcsr(saved); }
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
  static constexpr unsigned flush_to_zero = 0x8000;
  static constexpr unsigned denormals_are_zero = 0x0040;
  unsigned saved;
};
} // namespace Varo
