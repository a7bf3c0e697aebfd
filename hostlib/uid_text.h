#pragma once

#include "plugin/abi/abi_uid.h"

#include <string>

namespace Varo
{
// The 16 bytes of an ID in memory order, as hexadecimal digits.
inline std::string UidText(const Vst::Uid& uid)
{
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (char byte : uid.bytes)
  {
    const auto value = static_cast<unsigned char>(byte);
    text.push_back(digits[value >> 4]);
    text.push_back(digits[value & 0xF]);
  }
  return text;
}
} // namespace Varo
