/*
 * Fills the gain table in two passes, knee terms from levels, then gains from those terms, so a
 * new slope repeats only the second.
 */
#include "dsp/gain_table_math.h"

#include "dsp/code_path.h"
#include "dsp/exp10_kernel.h"

#include <cmath>

namespace Varo
{
void compute_knee_terms(const double* levels, double softness, double* knee, size_t count)
{
  on_code_path(
    [](const double* levels, double softness, double* knee, size_t count) __attribute__((always_inline)) {
      for (size_t k = 0; k < count; ++k)
      {
        // At level 0 and softness 4, q is 2 and the term -0.05.
        const double q = std::sqrt(levels[k] * levels[k] + softness);
        knee[k] = (q + levels[k]) / -40.0;
      }
    },
    levels, softness, knee, count);
}

void compute_gains(const double* knee, double expansion, double* gain, size_t count)
{
  on_code_path(
    [](const double* knee, double expansion, double* gain, size_t count) __attribute__((always_inline)) {
      for (size_t k = 0; k < count; ++k)
      {
        // A term of -0.05 with expansion 20 gives 10^-1, about 0.1.
        gain[k] = exp10_kernel(knee[k] * expansion);
      }
    },
    knee, expansion, gain, count);
}
} // namespace Varo
