#pragma once

#include "products/gate/parameters/gate_state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Varo
{
// The controller's own state: "VGed", a 32-bit version (2), the editor's
// scale in percent, then (from version 2 on) 32 bits of flags, little-endian.
// Flag 1 starts Learn when the state loads: a factory preset's file sets it,
// so that the preset finds its threshold on the track it is loaded on; a
// saved state never does. Later versions append after the flags.
struct GateEditorState
{
  static constexpr std::array<int, 5> scales{100, 125, 150, 175, 200};
  // The offered scale nearest to `percent`; the smallest for no usable size.
  static int NearestScale(double percent);
  int scale_percent = 100;
  bool start_learn = false;
};

std::vector<std::uint8_t> GateEditorStateBytes(const GateEditorState& state);
// None for a wrong magic or a stream that ends early; a scale that is none of
// the offered ones becomes the nearest. Version 1 has no flags.
std::optional<GateEditorState> ReadGateEditorState(const ByteSource& source);
} // namespace Varo
