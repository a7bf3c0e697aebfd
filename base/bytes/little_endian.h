#pragma once

#include <cstdint>
#include <vector>

namespace Varo
{
// The little-endian integers of the products' saved states: `size` bytes,
// the least significant first, 1 to 8 of them.

inline void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int size)
{
  for (int byte = 0; byte < size; ++byte)
  {
    bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
  }
}

inline std::uint64_t GetLittleEndian(const std::uint8_t* bytes, int size)
{
  std::uint64_t value = 0;
  for (int byte = 0; byte < size; ++byte)
  {
    value |= static_cast<std::uint64_t>(bytes[byte]) << (8 * byte);
  }
  return value;
}
} // namespace Varo
