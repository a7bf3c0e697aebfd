#pragma once

#include <cstdint>

namespace Varo
{
// Copies `count` samples with plain vector moves. The C library's copy takes
// a slow path on some processors when the two blocks lie about a multiple of
// 4 KiB apart, as buffers allocated one after the other often do; moved in
// fixed chunks, the copy is not turned back into a call to it.
template <typename DataType>
inline void copy_samples(const DataType* from, int64_t count, DataType* to)
{
  constexpr int64_t chunk = 32 / sizeof(DataType);
  int64_t i = 0;
  for (; i + chunk <= count; i += chunk)
  {
    DataType moved[chunk];
    __builtin_memcpy(moved, from + i, sizeof moved);
    __builtin_memcpy(to + i, moved, sizeof moved);
  }
  for (; i < count; ++i)
  {
    to[i] = from[i];
  }
}
} // namespace Varo
