#include "dsp/gain_table_math.h"

#include "dsp/cpu_features.h"
#include "dsp/exp10_kernel.h"

#include <cmath>

namespace Varo
{
namespace
{
[[gnu::always_inline]] inline void knee_loop(const double* levels, double softness, double* knee, size_t count)
{
  for (size_t k = 0; k < count; ++k)
  {
    const double q = std::sqrt(levels[k] * levels[k] + softness);
    knee[k] = (q + levels[k]) / -40.0;
  }
}

[[gnu::always_inline]] inline void gain_loop(const double* knee, double expansion, double* gain, size_t count)
{
  for (size_t k = 0; k < count; ++k)
  {
    gain[k] = exp10_kernel(knee[k] * expansion);
  }
}

void knee_baseline(const double* levels, double softness, double* knee, size_t count)
{
  knee_loop(levels, softness, knee, count);
}

[[gnu::target("avx2")]] void knee_avx2(const double* levels, double softness, double* knee, size_t count)
{
  knee_loop(levels, softness, knee, count);
}

void gain_baseline(const double* knee, double expansion, double* gain, size_t count)
{
  gain_loop(knee, expansion, gain, count);
}

[[gnu::target("avx2")]] void gain_avx2(const double* knee, double expansion, double* gain, size_t count)
{
  gain_loop(knee, expansion, gain, count);
}
} // namespace

void compute_knee_terms(const double* levels, double softness, double* knee, size_t count)
{
  cpu_has_avx2() ? knee_avx2(levels, softness, knee, count) : knee_baseline(levels, softness, knee, count);
}

void compute_gains(const double* knee, double expansion, double* gain, size_t count)
{
  cpu_has_avx2() ? gain_avx2(knee, expansion, gain, count) : gain_baseline(knee, expansion, gain, count);
}
} // namespace Varo
