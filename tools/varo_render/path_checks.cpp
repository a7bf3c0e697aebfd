#include "tools/varo_render/path_checks.h"

#include "tools/varo_render/user_error.h"

#include <system_error>

namespace Varo
{
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
  std::error_code error;
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
  {
    return std::filesystem::equivalent(a, b, error);
  }
  // Made absolute first: of a relative path that does not exist, weakly_canonical
  // may give back a relative path, which would compare unequal to its absolute twin.
  const std::filesystem::path canonical_a = std::filesystem::weakly_canonical(std::filesystem::absolute(a), error);
  const std::filesystem::path canonical_b = std::filesystem::weakly_canonical(std::filesystem::absolute(b), error);
  return !error && canonical_a == canonical_b;
}

void CheckDistinct(const NamedPath& write, std::span<const NamedPath> others)
{
  for (const NamedPath& other : others)
  {
    if (SameFile(write.path, other.path))
    {
      throw UserError("the " + write.role + " file " + write.path.string() + " is the " + other.role + " file " +
                      other.path.string() + ": choose another name");
    }
  }
}
} // namespace Varo
