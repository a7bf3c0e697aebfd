/*
 * Saves the editor's state as 12 bytes and reads it back: four magic bytes, then the version and
 * the scale, each as a little-endian 32-bit value. Reading gives nothing on a short read or wrong
 * magic, and otherwise always ends on a listed scale.
 */
#include "gate/gate_editor_state.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace Varo
{
namespace
{
constexpr std::uint8_t editor_magic[4] = {'V', 'G', 'e', 'd'};
constexpr std::uint32_t editor_version = 1;

std::uint32_t Get(const std::uint8_t* bytes)
{
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
} // namespace

std::vector<std::uint8_t> GateEditorStateBytes(const GateEditorState& state)
{
  std::vector<std::uint8_t> bytes(std::begin(editor_magic), std::end(editor_magic));
  for (const std::uint32_t value : {editor_version, static_cast<std::uint32_t>(state.scale_percent)})
  {
    for (int byte = 0; byte < 4; ++byte)
    {
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
    }
  }
  return bytes;
}

std::optional<GateEditorState> ReadGateEditorState(const ByteSource& source)
{
  std::uint8_t bytes[12];
  if (source(bytes, sizeof(bytes)) != sizeof(bytes) ||
      !std::equal(std::begin(editor_magic), std::end(editor_magic), bytes))
  {
    return std::nullopt;
  }
  // The signed 64-bit type keeps the subtractions below from overflowing, even for a stored value
  // near the 32-bit limits.
  const auto scale = static_cast<std::int64_t>(static_cast<std::int32_t>(Get(bytes + 8)));
  GateEditorState state;
  // Snaps to the nearest listed scale; of two equally near, the one earlier in the list wins.
  state.scale_percent = *std::min_element(std::begin(GateEditorState::scales), std::end(GateEditorState::scales),
                                          [scale](int a, int b) { return std::llabs(a - scale) < std::llabs(b - scale); });
  return state;
}
} // namespace Varo
