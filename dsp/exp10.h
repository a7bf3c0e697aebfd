#pragma once

#include <cstddef>

namespace Varo
{
// 10 raised to each of `count` exponents, in place, within 1e-13 of the exact
// result relative to it, for exponents from -300 to 300 (outside them the
// result is meaningless). The same bits on every platform and processor,
// unlike the C library's pow.
void exp10_in_place(double* values, size_t count);
} // namespace Varo
