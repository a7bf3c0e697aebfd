/*
 * Writes and reads the editor's state as a byte record: magic at 0, version at 4, scale at 8 and
 * flags at 12, 16 bytes in all. The reader takes the scale through NearestScale, so a loaded state
 * holds an offered one.
 */
#include "products/gate/parameters/gate_editor_state.h"

#include "base/bytes/little_endian.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Varo
{
namespace
{
constexpr std::uint8_t editor_magic[4] = {'V', 'G', 'e', 'd'};
constexpr std::uint32_t editor_version = 2;
// The first version with flags after the scale.
constexpr std::uint32_t flags_version = 2;
constexpr std::uint32_t start_learn_flag = 1;
} // namespace

std::vector<std::uint8_t> GateEditorStateBytes(const GateEditorState& state)
{
  std::vector<std::uint8_t> bytes(std::begin(editor_magic), std::end(editor_magic));
  PutLittleEndian(bytes, editor_version, 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(state.scale_percent), 4);
  PutLittleEndian(bytes, state.start_learn ? start_learn_flag : 0u, 4);
  return bytes;
}

std::optional<GateEditorState> ReadGateEditorState(const ByteSource& source)
{
  // These 12 bytes are common to all versions; the flags are read separately because version 1
  // ends here.
  std::uint8_t bytes[12];
  if (source(bytes, sizeof(bytes)) != sizeof(bytes) ||
      !std::equal(std::begin(editor_magic), std::end(editor_magic), bytes))
  {
    return std::nullopt;
  }
  // Read as signed, so that a negative number falls to the smallest scale.
  const auto scale = static_cast<std::int32_t>(GetLittleEndian(bytes + 8, 4));
  GateEditorState state;
  state.scale_percent = GateEditorState::NearestScale(scale);
  if (GetLittleEndian(bytes + 4, 4) >= flags_version)
  {
    std::uint8_t flags[4];
    if (source(flags, sizeof(flags)) != sizeof(flags))
    {
      return std::nullopt;
    }
    state.start_learn = (GetLittleEndian(flags, 4) & start_learn_flag) != 0;
  }
  return state;
}

int GateEditorState::NearestScale(double percent)
{
  // NaN would fail each comparison below, so it is settled first.
  if (!std::isfinite(percent) || percent <= 0)
  {
    return scales.front();
  }
  int nearest = scales.front();
  for (const int scale : scales)
  {
    // A tie keeps the smaller scale: 112.5 gives 100.
    if (std::fabs(scale - percent) < std::fabs(nearest - percent))
    {
      nearest = scale;
    }
  }
  return nearest;
}
} // namespace Varo
