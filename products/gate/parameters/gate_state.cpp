/*
 * Turns the gate's control values into the bytes of a saved state and reads such bytes back.
 * Writer and reader share one magic, one parameter table and one rule: momentary controls are
 * neither written nor restored. The reader starts from the defaults and overwrites what the stream
 * supplies, so a partial list still gives a full set.
 */
#include "products/gate/parameters/gate_state.h"

#include "base/bytes/little_endian.h"

#include <algorithm>
#include <bit>

namespace Varo
{
namespace
{
constexpr std::uint8_t magic[4] = {'V', 'G', 'a', 't'};

bool ReadExactly(const ByteSource& source, std::uint8_t* buffer, std::size_t count)
{
  return source(buffer, count) == count;
}
} // namespace

std::vector<std::uint8_t> GateStateBytes(std::span<const double> values)
{
  const std::span<const GateParameter> controls = GateParameterTable().Controls();
  const auto saved = [](const GateParameter& control) { return !control.momentary; };
  std::vector<std::uint8_t> bytes(std::begin(magic), std::end(magic));
  PutLittleEndian(bytes, gate_state_version, 4);
  // Counted with the same test as the loop below, since the reader takes this number as how many
  // 12-byte pairs follow.
  PutLittleEndian(bytes, static_cast<std::uint64_t>(std::count_if(controls.begin(), controls.end(), saved)), 4);
  for (const GateParameter& control : controls)
  {
    if (saved(control))
    {
      PutLittleEndian(bytes, control.id, 4);
      PutLittleEndian(bytes, std::bit_cast<std::uint64_t>(values[control.id]), 8);
    }
  }
  return bytes;
}

std::optional<GateControlValues> ReadGateState(const ByteSource& source)
{
  std::uint8_t header[12];
  if (!ReadExactly(source, header, sizeof(header)) || !std::equal(std::begin(magic), std::end(magic), header))
  {
    return std::nullopt;
  }
  // Any version reads the same way: later ones only append after the pairs.
  const std::uint64_t count = GetLittleEndian(header + 8, 4);
  GateControlValues values = DefaultControlValues();
  for (std::uint64_t pair = 0; pair < count; ++pair)
  {
    std::uint8_t bytes[12];
    if (!ReadExactly(source, bytes, sizeof(bytes)))
    {
      return std::nullopt;
    }
    const auto id = static_cast<std::uint32_t>(GetLittleEndian(bytes, 4));
    // The ID comes from the stream, so IsControl must pass before it indexes values. The pair's 12
    // bytes are already consumed, so skipping it leaves the next pair aligned.
    const GateParameter* control = GateParameterTable().IsControl(id) ? FindGateParameter(id) : nullptr;
    if (control == nullptr || control->momentary)
    {
      continue;
    }
    values[id] = control->clamp(std::bit_cast<double>(GetLittleEndian(bytes + 4, 8)));
  }
  return values;
}
} // namespace Varo
