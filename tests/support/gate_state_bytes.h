#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Varo::Testing
{
// VaroGate's component state written out by hand: the magic, the version,
// the count, then (ID, plain value) pairs, little-endian; `after` follows.
inline std::vector<std::uint8_t> GateStateOf(std::initializer_list<std::pair<std::uint32_t, double>> pairs,
                                             std::uint32_t version = 1, const char* magic = "VGat",
                                             std::vector<std::uint8_t> after = {})
{
  std::vector<std::uint8_t> bytes(magic, magic + 4);
  const auto put = [&bytes](std::uint64_t value, int size)
  {
    for (int byte = 0; byte < size; ++byte)
    {
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
    }
  };
  put(version, 4);
  put(pairs.size(), 4);
  for (const auto& [id, value] : pairs)
  {
    put(id, 4);
    put(std::bit_cast<std::uint64_t>(value), 8);
  }
  bytes.insert(bytes.end(), after.begin(), after.end());
  return bytes;
}
} // namespace Varo::Testing
