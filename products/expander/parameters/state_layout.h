#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Varo
{
// The bytes of the saved state: the parameter block, each plain value as a
// little-endian IEEE 754 double in parameter order, then the bypass flag as a
// little-endian 32-bit integer, 1 or 0. No header, magic or length: hosts'
// projects hold exactly these bytes. A preset holds the parameter block alone.
namespace StateLayout
{
constexpr std::size_t value_size = 8;
constexpr std::size_t flag_size = 4;

constexpr std::size_t BlockSize(int parameter_count)
{
  return value_size * static_cast<std::size_t>(parameter_count);
}

constexpr std::size_t StateSize(int parameter_count)
{
  return BlockSize(parameter_count) + flag_size;
}

void AppendValue(std::vector<uint8_t>& bytes, double value);
// The value whose 8 bytes start at `bytes`.
double ReadValue(const uint8_t* bytes);

void AppendFlag(std::vector<uint8_t>& bytes, bool set);
// Whether the 4 bytes at `bytes` hold a non-zero integer.
bool ReadFlag(const uint8_t* bytes);
} // namespace StateLayout
} // namespace Varo
