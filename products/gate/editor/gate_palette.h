#pragma once

#include "ui/core/pixel.h"

namespace Varo::GatePalette
{
// Dark and calm: near-black panels, grey captions, near-white values, one
// green for the open gate and the thresholds, amber for hold and warnings,
// a soft red for gain reduction.
inline constexpr Pixel background = 0xFF14161A;
inline constexpr Pixel panel = 0xFF1B1E24;
inline constexpr Pixel panel_edge = 0xFF2A2E36;
inline constexpr Pixel grid = 0xFF252931;
inline constexpr Pixel caption_ink = 0xFF8C95A5;
inline constexpr Pixel value_ink = 0xFFEEF1F5;
inline constexpr Pixel dim_ink = 0xFF596170;
inline constexpr Pixel accent = 0xFF45C9A4;
inline constexpr Pixel hold_colour = 0xFFE9B24C;
inline constexpr Pixel closed_colour = 0xFF4C5463;
inline constexpr Pixel reduction_colour = 0xFFE8675B;
inline constexpr Pixel track = 0xFF2B3038;
inline constexpr Pixel knob_body = 0xFF2A2E36;
inline constexpr Pixel button_off = 0xFF23272E;
inline constexpr Pixel dark_ink = 0xFF0F1114;
} // namespace Varo::GatePalette
