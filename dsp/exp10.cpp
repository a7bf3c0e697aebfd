#include "dsp/exp10.h"

#include "dsp/cpu_features.h"
#include "dsp/exp10_kernel.h"

namespace Varo
{
namespace
{
[[gnu::always_inline]] inline void exp10_loop(double* values, size_t count)
{
  for (size_t i = 0; i < count; ++i)
  {
    values[i] = exp10_kernel(values[i]);
  }
}

void exp10_baseline(double* values, size_t count)
{
  exp10_loop(values, count);
}

[[gnu::target("avx2")]] void exp10_avx2(double* values, size_t count)
{
  exp10_loop(values, count);
}
} // namespace

void exp10_in_place(double* values, size_t count)
{
  cpu_has_avx2() ? exp10_avx2(values, count) : exp10_baseline(values, count);
}
} // namespace Varo
