/*
 * Pins the byte order of PutLittleEndian and GetLittleEndian, for whole numbers and for doubles
 * carried as their bit patterns, which saved states depend on.
 */
#include "base/bytes/little_endian.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace Varo
{
namespace
{
TEST(LittleEndian, TheLeastSignificantByteComesFirst)
{
  std::vector<std::uint8_t> bytes;
  PutLittleEndian(bytes, 0x0102030405060708, 8);
  PutLittleEndian(bytes, 1, 4);
  // Only the low byte fits the given size: 0xABCD is stored as 0xCD.
  PutLittleEndian(bytes, 0xABCD, 1);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{8, 7, 6, 5, 4, 3, 2, 1, 1, 0, 0, 0, 0xCD}));
  EXPECT_EQ(GetLittleEndian(bytes.data(), 8), 0x0102030405060708u);
  EXPECT_EQ(GetLittleEndian(bytes.data() + 8, 4), 1u);
  EXPECT_EQ(GetLittleEndian(bytes.data(), 2), 0x0708u);
}

TEST(LittleEndian, DoublesGoThroughTheirBitsUnchanged)
{
  for (const double value : {-40.0, 0.1, -0.0, 1e-310, 1.7976931348623157e308})
  {
    std::vector<std::uint8_t> bytes;
    PutLittleEndian(bytes, std::bit_cast<std::uint64_t>(value), 8);
    ASSERT_EQ(bytes.size(), 8u);
    // Compared as bits, because -0.0 == 0.0 as doubles and a lost sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(std::bit_cast<double>(GetLittleEndian(bytes.data(), 8))),
              std::bit_cast<std::uint64_t>(value));
  }
  // -40 as an IEEE 754 double, as a saved state holds it.
  std::vector<std::uint8_t> bytes;
  PutLittleEndian(bytes, std::bit_cast<std::uint64_t>(-40.0), 8);
  // The value is 0xC044000000000000, so its two non-zero bytes come last.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0x44, 0xC0}));
}
} // namespace
} // namespace Varo
