/*
 * Lists the places where the default module may be and returns the first that exists, collecting
 * the paths it tried for the error message.
 */
#include "tools/varo_render/module_location.h"

#include "tools/varo_render/platform.h"
#include "tools/varo_render/user_error.h"

#include <string>
#include <system_error>

namespace Varo
{
std::vector<std::filesystem::path> ModuleCandidates()
{
  std::vector<std::filesystem::path> candidates;
  const std::filesystem::path executable = Platform::ExecutablePath();
  // Without the program's own path only the build's module is left to try.
  if (!executable.empty())
  {
    candidates.push_back(executable.parent_path() / "VaroExpander.vst3");
  }
  candidates.emplace_back(VARO_BUILT_MODULE);
  return candidates;
}

std::filesystem::path DefaultModulePath()
{
  std::string looked;
  for (const std::filesystem::path& candidate : ModuleCandidates())
  {
    std::error_code error;
    // With an error code a failed lookup does not throw: it counts as absent and the next
    // candidate gets its turn.
    if (std::filesystem::exists(candidate, error))
    {
      return candidate;
    }
    looked += (looked.empty() ? "" : " or ") + candidate.string();
  }
  throw UserError("found no VaroExpander module at " + looked + ": build it, or name it with --plugin");
}
} // namespace Varo
