#pragma once

#include "plugin/abi/abi_platform.h"

namespace Vst
{
// A 16-byte class or interface ID as it travels through the binary interface.
// It converts to the `TUID`/`FIDString` parameters of the interface methods.
struct Uid
{
  char8 bytes[16];

  constexpr operator const char8*() const { return bytes; }
  constexpr operator char8*() { return bytes; }

  friend constexpr bool operator==(const Uid&, const Uid&) = default;
  // Through the conversion above this would compare addresses; SameUid
  // compares the bytes.
  friend bool operator==(const Uid&, FIDString) = delete;
};

// Builds an ID from its four 32-bit values in this platform's byte layout.
constexpr Uid MakeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
{
  Uid uid{};
  const auto put_big_endian = [&uid](int at, uint32 value, int byte_count)
  {
    for (int i = 0; i < byte_count; ++i)
    {
      uid.bytes[at + i] = static_cast<char8>((value >> (8 * (byte_count - 1 - i))) & 0xFF);
    }
  };
  const auto put_little_endian = [&uid](int at, uint32 value, int byte_count)
  {
    for (int i = 0; i < byte_count; ++i)
    {
      uid.bytes[at + i] = static_cast<char8>((value >> (8 * i)) & 0xFF);
    }
  };
  if constexpr (kComIdLayout)
  {
    put_little_endian(0, l1, 4);
    put_little_endian(4, l2 >> 16, 2);
    put_little_endian(6, l2 & 0xFFFF, 2);
  }
  else
  {
    put_big_endian(0, l1, 4);
    put_big_endian(4, l2, 4);
  }
  put_big_endian(8, l3, 4);
  put_big_endian(12, l4, 4);
  return uid;
}

// IDs are compared as 16 raw bytes: zero bytes inside an ID are data, not an end.
constexpr bool SameUid(FIDString a, FIDString b)
{
  if (a == nullptr || b == nullptr)
  {
    return false;
  }
  for (int i = 0; i < 16; ++i)
  {
    if (a[i] != b[i])
    {
      return false;
    }
  }
  return true;
}

constexpr Uid CopyUid(FIDString bytes)
{
  Uid uid{};
  for (int i = 0; i < 16; ++i)
  {
    uid.bytes[i] = bytes[i];
  }
  return uid;
}
} // namespace Vst
