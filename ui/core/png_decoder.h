#pragma once

#include "ui/core/bitmap.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Varo
{
// Decodes a PNG held in memory into a 32-bit bitmap. Every colour type and bit
// depth is accepted: images without alpha come out opaque, 16-bit samples keep
// their high byte, and no gamma correction is applied. Gives nothing for data
// that is not a complete, valid PNG.
std::optional<Bitmap> DecodePng(std::span<const std::uint8_t> bytes);
} // namespace Varo
