/*
 * Overwrites each exponent with its power of ten; no element depends on another, so either code
 * path can vectorise the loop.
 */
#include "dsp/exp10.h"

#include "dsp/code_path.h"
#include "dsp/exp10_kernel.h"

namespace Varo
{
void exp10_in_place(double* values, size_t count)
{
  on_code_path(
    [](double* values, size_t count) __attribute__((always_inline)) {
      for (size_t i = 0; i < count; ++i)
      {
        values[i] = exp10_kernel(values[i]);
      }
    },
    values, count);
}
} // namespace Varo
