#pragma once

#include <cstdint>

namespace Varo
{
// The code a filter reports for its sample type; readers choose their
// conversion by it.
template <typename DataType>
struct SampleType;

template <>
struct SampleType<int16_t>
{
  static constexpr int32_t code = 0;
};
template <>
struct SampleType<int32_t>
{
  static constexpr int32_t code = 1;
};
template <>
struct SampleType<int64_t>
{
  static constexpr int32_t code = 2;
};
template <>
struct SampleType<float>
{
  static constexpr int32_t code = 3;
};
template <>
struct SampleType<double>
{
  static constexpr int32_t code = 4;
};
} // namespace Varo
