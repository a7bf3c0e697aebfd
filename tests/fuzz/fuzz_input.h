#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>
#include <type_traits>

namespace Varo::Fuzzing
{
// Decodes a fuzzer's bytes into choices, front to back. Once the bytes run
// out every choice is its smallest: a sequence of calls then simply ends.
class FuzzInput
{
public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : rest(data, size) {}

  bool Empty() const { return rest.empty(); }
  std::size_t Remaining() const { return rest.size(); }

  std::uint8_t Byte()
  {
    if (rest.empty())
    {
      return 0;
    }
    const std::uint8_t byte = rest.front();
    rest = rest.subspan(1);
    return byte;
  }

  bool Bool() { return (Byte() & 1) != 0; }

  // Any value of the type, little-endian, from as many bytes as it has.
  template <typename Integer>
  Integer Raw()
  {
    using Unsigned = std::make_unsigned_t<Integer>;
    Unsigned bits = 0;
    for (std::size_t byte = 0; byte < sizeof(Integer); ++byte)
    {
      bits = static_cast<Unsigned>(bits | static_cast<Unsigned>(Unsigned{Byte()} << (8 * byte)));
    }
    return static_cast<Integer>(bits);
  }

  // A value in [lowest, highest], from as few bytes as the span needs.
  template <typename Integer>
  Integer InRange(Integer lowest, Integer highest)
  {
    const auto span = static_cast<std::uint64_t>(highest) - static_cast<std::uint64_t>(lowest);
    std::uint64_t bits = 0;
    for (std::uint64_t room = span; room != 0; room >>= 8)
    {
      bits = (bits << 8) | Byte();
    }
    const std::uint64_t offset = span == std::numeric_limits<std::uint64_t>::max() ? bits : bits % (span + 1);
    return static_cast<Integer>(static_cast<std::uint64_t>(lowest) + offset);
  }

  // Any double, NaNs, infinities and subnormals included.
  double AnyDouble() { return std::bit_cast<double>(Raw<std::uint64_t>()); }

  template <typename T>
  T OneOf(std::initializer_list<T> choices)
  {
    return choices.begin()[InRange<std::size_t>(0, choices.size() - 1)];
  }

  // One of `choices` or, past them, what `any` makes: rare values cost input
  // only when they are chosen.
  template <typename T, typename Any>
  T OneOfOr(std::initializer_list<T> choices, Any any)
  {
    const auto index = InRange<std::size_t>(0, choices.size());
    return index < choices.size() ? choices.begin()[index] : static_cast<T>(any());
  }

  // Up to `count` bytes, fewer when the input ends first.
  std::span<const std::uint8_t> Bytes(std::size_t count)
  {
    const std::span<const std::uint8_t> taken = rest.first(std::min(count, rest.size()));
    rest = rest.subspan(taken.size());
    return taken;
  }

private:
  std::span<const std::uint8_t> rest;
};
} // namespace Varo::Fuzzing
