#pragma once

#include "products/gate/parameters/gate_state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Varo
{
// The controller's own state: only what the editor keeps, "VGed", a 32-bit
// version (1) and the editor's scale in percent, little-endian. Later
// versions append after the scale.
struct GateEditorState
{
  static constexpr std::array<int, 5> scales{100, 125, 150, 175, 200};
  // The offered scale nearest to `percent`; the smallest for no usable size.
  static int NearestScale(double percent);
  int scale_percent = 100;
};

std::vector<std::uint8_t> GateEditorStateBytes(const GateEditorState& state);
// None for a wrong magic or a stream that ends early; a scale that is none of
// the offered ones becomes the nearest.
std::optional<GateEditorState> ReadGateEditorState(const ByteSource& source);
} // namespace Varo
