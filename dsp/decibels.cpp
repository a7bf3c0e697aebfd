#include "dsp/decibels.h"

#include "dsp/cpu_features.h"
#include "dsp/exp10_kernel.h"
#include "dsp/log2_kernel.h"

namespace Varo
{
namespace
{
// 10 log10(2): decibels of power per octave of the power.
constexpr double decibels_per_log2 = 3.01029995663981195214;

[[gnu::always_inline]] inline void power_loop(const double* from, size_t count, double* to)
{
  for (size_t i = 0; i < count; ++i)
  {
    to[i] = log2_kernel(from[i]) * decibels_per_log2;
  }
}

[[gnu::always_inline]] inline void gain_loop(const double* from, size_t count, double* to)
{
  for (size_t i = 0; i < count; ++i)
  {
    to[i] = exp10_kernel(from[i] * 0.05);
  }
}

void power_baseline(const double* from, size_t count, double* to)
{
  power_loop(from, count, to);
}
[[gnu::target("avx2")]] void power_avx2(const double* from, size_t count, double* to)
{
  power_loop(from, count, to);
}
void gain_baseline(const double* from, size_t count, double* to)
{
  gain_loop(from, count, to);
}
[[gnu::target("avx2")]] void gain_avx2(const double* from, size_t count, double* to)
{
  gain_loop(from, count, to);
}
} // namespace

void power_to_decibels(const double* from, size_t count, double* to)
{
  cpu_has_avx2() ? power_avx2(from, count, to) : power_baseline(from, count, to);
}

void decibels_to_gains(const double* from, size_t count, double* to)
{
  cpu_has_avx2() ? gain_avx2(from, count, to) : gain_baseline(from, count, to);
}
} // namespace Varo
