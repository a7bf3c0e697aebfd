#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Varo
{
// Finds the resources built into the plug-in module. Each platform provides
// one: Windows reads the module's resource section, Linux a table compiled in.
// The bytes stay valid for as long as the module is loaded.
class ResourceLookup
{
public:
  // The bytes of resource `id` of the given type, or nothing if the module has none.
  virtual std::optional<std::span<const std::uint8_t>> Find(int id, std::string_view type) const = 0;

protected:
  ~ResourceLookup() = default;
};
} // namespace Varo
