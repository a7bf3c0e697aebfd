/*
 * Converts blocks between power and decibels, one kernel call per sample on the chosen code path;
 * each result depends on its own input alone, so the arrays may coincide.
 */
#include "dsp/decibels.h"

#include "dsp/code_path.h"
#include "dsp/exp10_kernel.h"
#include "dsp/log2_kernel.h"

namespace Varo
{
namespace
{
// 10 log10(2): decibels of power per octave of the power.
constexpr double decibels_per_log2 = 3.01029995663981195214;
} // namespace

void power_to_decibels(const double* from, size_t count, double* to)
{
  on_code_path(
    [](const double* from, size_t count, double* to) __attribute__((always_inline)) {
      for (size_t i = 0; i < count; ++i)
      {
        // A power of 100 has log2 of about 6.644, which gives 20 dB.
        to[i] = log2_kernel(from[i]) * decibels_per_log2;
      }
    },
    from, count, to);
}

void decibels_to_gains(const double* from, size_t count, double* to)
{
  on_code_path(
    [](const double* from, size_t count, double* to) __attribute__((always_inline)) {
      for (size_t i = 0; i < count; ++i)
      {
        // Multiplying by 0.05 divides by 20: 6000 dB becomes exponent 300, the end of the kernel's
        // range.
        to[i] = exp10_kernel(from[i] * 0.05);
      }
    },
    from, count, to);
}
} // namespace Varo
