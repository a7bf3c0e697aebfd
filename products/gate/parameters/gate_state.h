#pragma once

#include "base/bytes/byte_source.h"
#include "products/gate/parameters/gate_parameters.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Varo
{
// The saved state: "VGat", a version, a count, then that many pairs of
// parameter ID and plain value, all little-endian (32-bit version, count and
// ID, 64-bit value). Later versions append their fields after the pairs.
// Learn is an action, not a setting, and is not saved.
inline constexpr std::uint32_t gate_state_version = 1;

std::vector<std::uint8_t> GateStateBytes(std::span<const double> values);

// The values a state holds: unknown IDs ignored, missing ones at their
// defaults, values clamped to their ranges, NaN replaced by the default.
// None for a wrong magic or a stream that ends before its header or its
// pairs do. Reads no further than the pairs.
std::optional<GateControlValues> ReadGateState(const ByteSource& source);
} // namespace Varo
