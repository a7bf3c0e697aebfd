#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo
{
// The static curve of a gate or a ducker: the gain in dB for a level L in dB
// against the threshold in force Tf, with ratio R, knee K and range G. The
// knee lies wholly on the closed side of Tf, so the gain is exactly 0 dB
// wherever the level is on the open side, and a gate's state and gain never
// disagree. For a gate:
//   L >= Tf:            0
//   Tf - K <= L < Tf:   max(G, -(R - 1)(Tf - L)^2 / (2K))
//   L < Tf - K:         max(G, (R - 1)(L - Tf + K/2))
// (K = 0: a hard knee at Tf). A ducker's curve is the same with L mirrored
// around Tf. Every user of the curve (the gain computer, the editor's
// drawing, the tests' models) asks this one.
template <typename DataType>
class GateCurve
{
public:
  GateCurve(DataType ratio, DataType knee, DataType range, bool duck)
    : sign(duck ? DataType(-1) : DataType(1)), slope(ratio - 1), knee(knee), range(range),
      knee_slope(knee > 0 ? (ratio - 1) / (2 * knee) : DataType(0))
  {
  }

  // Written without branches: with e how far the level lies on the closed
  // side (0 on the open side) and c that clamped to the knee, the knee term
  // and the straight part beyond the knee add up to all three pieces.
  DataType gain(DataType level, DataType threshold) const
  {
    const DataType e = std::min(sign * (level - threshold), DataType(0));
    const DataType c = std::max(e, -knee);
    return std::max(range, slope * (e - c) - knee_slope * (c * c));
  }

  // How far from Tf, on the closed side, the curve reaches the range: every
  // level beyond it gets the range. Infinite when the curve never reaches it.
  DataType depth_to_range() const
  {
    if (!(slope > 0 && range < 0))
    {
      return std::numeric_limits<DataType>::infinity();
    }
    // Within the knee -(R - 1) d^2 / (2K) = G, beyond it (R - 1)(K/2 - d) = G.
    if (knee > 0)
    {
      const DataType in_knee = std::sqrt(-range / knee_slope);
      if (in_knee <= knee)
      {
        return in_knee;
      }
    }
    return knee / 2 - range / slope;
  }

  bool ducking() const { return sign < 0; }
  DataType floor() const { return range; }

private:
  DataType sign;
  DataType slope;
  DataType knee;
  DataType range;
  DataType knee_slope;
};
} // namespace Varo
