#include "plugin/platform/linux/embedded_resource_lookup.h"

namespace Varo
{
std::optional<std::span<const std::uint8_t>> EmbeddedResourceLookup::Find(int id, std::string_view type) const
{
  for (const EmbeddedResource& resource : table)
  {
    if (resource.id == id && resource.type == type)
    {
      return resource.bytes;
    }
  }
  return std::nullopt;
}
} // namespace Varo
