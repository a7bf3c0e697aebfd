// The module's resources, read from its own resource section.
#include "plugin/binding/module_handle.h"
#include "plugin/platform/module_resources.h"

#include <windows.h>

#include <string>

namespace Varo
{
namespace
{
class ResourceSection final : public ResourceLookup
{
public:
  std::optional<std::span<const std::uint8_t>> Find(int id, std::string_view type) const override
  {
    // Without the module's handle, Windows would search the host program's
    // resources instead.
    const auto module = static_cast<HMODULE>(ModuleHandle());
    if (module == nullptr)
    {
      return std::nullopt;
    }
    const std::string type_name(type);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type_name.c_str());
    if (resource == nullptr)
    {
      return std::nullopt;
    }
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
    {
      return std::nullopt;
    }
    // A resource is mapped with the module and needs no freeing.
    return std::span(static_cast<const std::uint8_t*>(bytes), size);
  }
};
} // namespace

const ResourceLookup& ModuleResources()
{
  static const ResourceSection resources;
  return resources;
}
} // namespace Varo
