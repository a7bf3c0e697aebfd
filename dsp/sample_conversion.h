/*
 * Brings integer and floating-point samples to double, and converts strided runs between types by
 * way of that double.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Varo
{
// Integer samples map full scale onto [-1, 1).
inline double sample_to_double(int16_t value)
{
  // -32768 becomes -1 and 16384 becomes 0.5.
  return static_cast<double>(value) * 0x1p-15;
}
inline double sample_to_double(int32_t value)
{
  return static_cast<double>(value) * 0x1p-31;
}
inline double sample_to_double(int64_t value)
{
  // A double holds 53 significant bits, so larger values are rounded.
  return static_cast<double>(value) * 0x1p-63;
}
inline double sample_to_double(float value)
{
  return static_cast<double>(value);
}
inline double sample_to_double(double value)
{
  return value;
}

// Writes output[k] from input[offset + k * stride] for k in [0, count).
template <typename InputType, typename OutputType>
void convert_samples(const InputType* input, OutputType* output, int64_t count, int32_t offset, int32_t stride)
{
  if constexpr (std::is_same_v<InputType, OutputType>)
  {
    // Adjacent samples of one type are copied as they are, without scaling.
    if (stride == 1)
    {
      std::copy_n(input + offset, count, output);
      return;
    }
  }
  for (int64_t k = 0; k < count; ++k)
  {
    // With offset 1 and stride 2, output[0] and output[1] come from input[1] and input[3].
    output[k] = static_cast<OutputType>(sample_to_double(input[offset + k * stride]));
  }
}
} // namespace Varo
