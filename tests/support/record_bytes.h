#pragma once

#include <cstdint>
#include <vector>

namespace Varo::Testing
{
// A factory record as the bytes a host reads, padding included, so that
// records compare byte for byte.
template <typename Record>
std::vector<std::uint8_t> BytesOf(const Record& record)
{
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof(Record));
}
} // namespace Varo::Testing
