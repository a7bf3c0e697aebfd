#include "decibels.h"

#include "cpu_features.h"
#include "exp10_kernel.h"
#include "log2_kernel.h"

namespace Varo
{
namespace
{
// 10 log10(2): decibels of power per octave of the power.
constexpr double decibels_per_log2 = 3.01029995663981195214;

[[gnu::always_inline]] inline void power_loop(double* values, size_t count)
{
  for (size_t i = 0; i < count; ++i)
  {
    values[i] = log2_kernel(values[i]) * decibels_per_log2;
  }
}

[[gnu::always_inline]] inline void gain_loop(double* values, size_t count)
{
  for (size_t i = 0; i < count; ++i)
  {
    values[i] = exp10_kernel(values[i] * 0.05);
  }
}

void power_baseline(double* values, size_t count) { power_loop(values, count); }
[[gnu::target("avx2")]] void power_avx2(double* values, size_t count) { power_loop(values, count); }
void gain_baseline(double* values, size_t count) { gain_loop(values, count); }
[[gnu::target("avx2")]] void gain_avx2(double* values, size_t count) { gain_loop(values, count); }
} // namespace

void power_to_decibels_in_place(double* values, size_t count)
{
  cpu_has_avx2() ? power_avx2(values, count) : power_baseline(values, count);
}

void decibels_to_gain_in_place(double* values, size_t count)
{
  cpu_has_avx2() ? gain_avx2(values, count) : gain_baseline(values, count);
}
} // namespace Varo
