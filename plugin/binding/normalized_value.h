#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace Varo
{
// A normalised value as a host hands it in, limited to [0, 1]: a law such as
// the square would mirror a value below 0 back into the range. NaN names no
// value at all and gives none.
inline std::optional<double> NormalizedFromHost(double value)
{
  if (std::isnan(value))
  {
    return std::nullopt;
  }
  return std::clamp(value, 0.0, 1.0);
}
} // namespace Varo
