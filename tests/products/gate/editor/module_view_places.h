#pragma once

#include "products/gate/editor/gate_palette.h"

#include <cmath>

namespace Varo::Testing
{
// Where VaroGate's view at 100 % puts a level, written out from its layout:
// the curve's plot spans -100 to 0 dB both ways over (18, 60) to (152, 178);
// the input meter's bar runs from +6 dB at y 66 to -60 dB at y 164, around
// x 545. The tests that run audio through the module look there.
inline int CurveX(double level)
{
  return static_cast<int>(std::floor(18 + (level + 100) / 100 * 134));
}
inline int CurveY(double level)
{
  return static_cast<int>(std::floor(60 - level / 100 * 118));
}
inline int MeterY(double level)
{
  return static_cast<int>(std::floor(66 + (6 - level) / 66 * 98));
}
inline constexpr int meter_x = 545;

inline constexpr std::uint32_t open_colour = GatePalette::accent & 0xFFFFFFu;
inline constexpr std::uint32_t closed_colour = GatePalette::closed_colour & 0xFFFFFFu;
} // namespace Varo::Testing
