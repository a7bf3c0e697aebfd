#pragma once

#include "plugin/abi/abi_uid.h"

#include <array>
#include <string>

namespace Varo
{
namespace Detail
{
inline std::string HexText(const char* bytes, std::size_t count)
{
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t index = 0; index < count; ++index)
  {
    const auto value = static_cast<unsigned char>(bytes[index]);
    text.push_back(digits[value >> 4]);
    text.push_back(digits[value & 0xF]);
  }
  return text;
}
} // namespace Detail

// The 16 bytes of an ID in memory order, as hexadecimal digits.
inline std::string UidText(const Vst::Uid& uid)
{
  return Detail::HexText(uid.bytes, sizeof uid.bytes);
}

// A class ID as moduleinfo.json and preset files name it: its four 32-bit
// values in order, each as 8 upper-case hexadecimal digits, whatever this
// platform's byte layout of IDs.
inline std::string ClassIdText(const Vst::Uid& uid)
{
  std::array<char, 16> in_order{};
  for (std::size_t index = 0; index < in_order.size(); ++index)
  {
    in_order[index] = uid.bytes[index];
  }
  if constexpr (Vst::kComIdLayout)
  {
    // l1 and the two halves of l2 lie least significant byte first.
    const std::array<std::size_t, 8> from{3, 2, 1, 0, 5, 4, 7, 6};
    for (std::size_t index = 0; index < from.size(); ++index)
    {
      in_order[index] = uid.bytes[from[index]];
    }
  }
  return Detail::HexText(in_order.data(), in_order.size());
}
} // namespace Varo
