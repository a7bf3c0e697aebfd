#include "plugin/platform/linux/embedded_resource_lookup.h"
#include "plugin/platform/module_resources.h"

namespace Varo
{
// Generated from the resource list in this folder's CMakeLists.txt.
extern const std::span<const EmbeddedResource> module_resources;

const ResourceLookup& ModuleResources()
{
  static const EmbeddedResourceLookup lookup(module_resources);
  return lookup;
}
} // namespace Varo
