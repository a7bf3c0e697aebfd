/*
 * Splits doubles and a flag into bytes and joins them again by shifting, so the saved order
 * doesn't depend on the machine's own.
 */
#include "state_layout.h"

#include <bit>

namespace Varo::StateLayout
{
void AppendValue(std::vector<uint8_t>& bytes, double value)
{
  // 1.0 has the bits 0x3FF0000000000000, so six zero bytes go out first, then 0xF0 and 0x3F.
  const auto bits = std::bit_cast<uint64_t>(value);
  for (std::size_t byte = 0; byte < value_size; ++byte)
  {
    bytes.push_back(static_cast<uint8_t>(bits >> (8 * byte)));
  }
}

double ReadValue(const uint8_t* bytes)
{
  uint64_t bits = 0;
  for (std::size_t byte = 0; byte < value_size; ++byte)
  {
    bits |= static_cast<uint64_t>(bytes[byte]) << (8 * byte);
  }
  return std::bit_cast<double>(bits);
}

void AppendFlag(std::vector<uint8_t>& bytes, bool set)
{
  bytes.insert(bytes.end(), {set ? uint8_t{1} : uint8_t{0}, 0, 0, 0});
}

bool ReadFlag(const uint8_t* bytes)
{
  uint32_t value = 0;
  for (std::size_t byte = 0; byte < flag_size; ++byte)
  {
    value |= static_cast<uint32_t>(bytes[byte]) << (8 * byte);
  }
  return value != 0;
}
} // namespace Varo::StateLayout
