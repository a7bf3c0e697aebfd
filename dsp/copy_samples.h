#pragma once

#include "dsp/code_path.h"

#include <cstdint>

namespace Varo
{
// Runs shorter than this are moved inline: a call to another code path
// would cost more than its wider vectors save.
inline constexpr int64_t short_sample_run = 128;

// Copies `count` samples with plain vector moves, on the chosen code path.
// The C library's copy takes a slow path on some processors when the two
// blocks lie about a multiple of 4 KiB apart, as buffers allocated one after
// the other often do; moved in fixed chunks, the copy is not turned back into
// a call to it.
template <typename DataType>
inline void copy_samples(const DataType* from, int64_t count, DataType* to)
{
  const auto copy = [](const DataType* from, int64_t count, DataType* to) __attribute__((always_inline))
  {
    // A chunk as one vector of its bytes: an array of samples would go through
    // memory.
    using Chunk = int64_t __attribute__((vector_size(32)));
    constexpr int64_t chunk = 32 / sizeof(DataType);
    int64_t i = 0;
    for (; i + chunk <= count; i += chunk)
    {
      Chunk moved;
      __builtin_memcpy(&moved, from + i, sizeof moved);
      __builtin_memcpy(to + i, &moved, sizeof moved);
    }
    for (; i < count; ++i)
    {
      to[i] = from[i];
    }
  };
  count < short_sample_run ? copy(from, count, to) : on_code_path(copy, from, count, to);
}

// Sets `count` samples to `value`, on the chosen code path.
template <typename DataType>
inline void fill_samples(DataType* to, int64_t count, DataType value)
{
  const auto fill = [](DataType * to, int64_t count, DataType value) __attribute__((always_inline))
  {
    for (int64_t i = 0; i < count; ++i)
    {
      to[i] = value;
    }
  };
  count < short_sample_run ? fill(to, count, value) : on_code_path(fill, to, count, value);
}
} // namespace Varo
