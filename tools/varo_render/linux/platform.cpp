#include "tools/varo_render/platform.h"

#include <unistd.h>

#include <system_error>

namespace Varo::Platform
{
bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

std::filesystem::path ExecutablePath()
{
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}
} // namespace Varo::Platform
