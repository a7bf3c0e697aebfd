#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Varo
{
// One file compiled into the module, under the id and type a Windows resource
// script would give it.
struct EmbeddedResource
{
  int id;
  std::string_view type;
  std::span<const std::uint8_t> bytes;
};
} // namespace Varo
