/*
 * Writes and reads the state's doubles and flags as little-endian bytes. Doubles travel as their
 * bit patterns, so nothing is rounded. The readers take a bare pointer, so the caller must have
 * checked the length.
 */
#include "products/expander/parameters/state_layout.h"

#include "base/bytes/little_endian.h"

#include <bit>

namespace Varo::StateLayout
{
void AppendValue(std::vector<uint8_t>& bytes, double value)
{
  PutLittleEndian(bytes, std::bit_cast<uint64_t>(value), value_size);
}

double ReadValue(const uint8_t* bytes)
{
  return std::bit_cast<double>(GetLittleEndian(bytes, value_size));
}

void AppendFlag(std::vector<uint8_t>& bytes, bool set)
{
  PutLittleEndian(bytes, set ? 1 : 0, flag_size);
}

bool ReadFlag(const uint8_t* bytes)
{
  return GetLittleEndian(bytes, flag_size) != 0;
}
} // namespace Varo::StateLayout
