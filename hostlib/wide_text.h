#pragma once

#include "plugin/abi/abi_types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Varo
{
// The plug-in's 16-bit texts (names, units, value texts) as UTF-8, up to the
// terminator or `capacity` code units; a lone surrogate becomes U+FFFD.
std::string Utf8Text(const Vst::char16* text, std::size_t capacity);

template <std::size_t N>
std::string Utf8Text(const Vst::char16 (&text)[N])
{
  return Utf8Text(text, N);
}

// UTF-8 text as 16-bit code units with a terminator, for what the host hands
// to the plug-in; at most `capacity - 1` units, never cutting a surrogate
// pair. Bytes that are no UTF-8 become U+FFFD.
void Utf16Text(std::string_view text, Vst::char16* destination, std::size_t capacity);

template <std::size_t N>
void Utf16Text(std::string_view text, Vst::char16 (&destination)[N])
{
  Utf16Text(text, destination, N);
}
} // namespace Varo
