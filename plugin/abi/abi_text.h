#pragma once

#include "plugin/abi/abi_types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Varo
{
// Widens 8-bit text code by code (as unsigned bytes, so Latin-1 stays itself)
// into `destination`, at most `capacity - 1` characters and a terminator.
inline void WidenText(std::string_view text, Vst::char16* destination, std::size_t capacity)
{
  if (capacity == 0)
  {
    return;
  }
  std::size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
  for (std::size_t i = 0; i < length; ++i)
  {
    destination[i] = static_cast<Vst::char16>(static_cast<unsigned char>(text[i]));
  }
  destination[length] = 0;
}

template <std::size_t N>
void WidenText(std::string_view text, Vst::char16 (&destination)[N])
{
  WidenText(text, destination, N);
}

// Copies 8-bit text into a fixed field, at most `N - 1` characters and a
// terminator; the rest of the field is zeroed.
template <std::size_t N>
void CopyText(std::string_view text, Vst::char8 (&destination)[N])
{
  std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  for (std::size_t i = 0; i < N; ++i)
  {
    destination[i] = i < length ? text[i] : 0;
  }
}

// The text of a fixed 8-bit field: up to its terminator, or all of it.
template <std::size_t N>
std::string_view FieldText(const Vst::char8 (&field)[N])
{
  std::size_t length = 0;
  while (length < N && field[length] != 0)
  {
    ++length;
  }
  return {field, length};
}

// Narrows 16-bit text up to its terminator or `capacity` code units. Code
// units beyond one byte become '?'.
inline std::string NarrowText(const Vst::char16* text, std::size_t capacity)
{
  std::string narrow;
  for (std::size_t i = 0; i < capacity && text[i] != 0; ++i)
  {
    narrow.push_back(text[i] <= 0xFF ? static_cast<char>(text[i]) : '?');
  }
  return narrow;
}

template <std::size_t N>
std::string NarrowText(const Vst::char16 (&text)[N])
{
  return NarrowText(text, N);
}
} // namespace Varo
