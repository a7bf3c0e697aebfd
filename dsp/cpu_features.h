#pragma once

namespace Varo
{
// Whether this processor runs AVX2 code; loops compiled twice choose by it.
inline bool cpu_has_avx2()
{
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  return has_avx2;
}
} // namespace Varo
