#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace Varo::Testing
{
// The plug-in's 44-byte state written out by hand: five plain values as
// little-endian doubles, then the bypass flag as a little-endian 32-bit integer.
inline std::vector<std::uint8_t> StateBytes(const std::array<double, 5>& values, std::int32_t bypass)
{
  std::vector<std::uint8_t> bytes;
  for (double value : values)
  {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int byte = 0; byte < 8; ++byte)
    {
      bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * byte)));
    }
  }
  for (int byte = 0; byte < 4; ++byte)
  {
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(bypass) >> (8 * byte)));
  }
  return bytes;
}

// The five plain values read back from a state's first 40 bytes.
inline std::array<double, 5> StateValues(const std::vector<std::uint8_t>& bytes)
{
  std::array<double, 5> values{};
  for (std::size_t index = 0; index < values.size(); ++index)
  {
    std::uint64_t bits = 0;
    for (std::size_t byte = 0; byte < 8; ++byte)
    {
      bits |= static_cast<std::uint64_t>(bytes.at(8 * index + byte)) << (8 * byte);
    }
    values[index] = std::bit_cast<double>(bits);
  }
  return values;
}
} // namespace Varo::Testing
