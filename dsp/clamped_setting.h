#pragma once

#include <algorithm>
#include <cmath>

namespace Varo
{
// How the gate's filters take a setting: a value outside what they can work
// with is brought to the nearest end of [low, high], and NaN leaves the
// setting as it was, so that no setter throws on the audio thread.
template <typename DataType>
DataType clamped_setting(DataType value, DataType low, DataType high, DataType kept)
{
  return std::isnan(value) ? kept : std::clamp(value, low, high);
}
} // namespace Varo
