#include "tools/varo_render/state_file.h"

#include "tools/varo_render/platform.h"
#include "tools/varo_render/user_error.h"

#include <fstream>
#include <iterator>
#include <string>

namespace Varo
{
std::vector<std::uint8_t> ReadStateFile(const std::filesystem::path& path)
{
  std::error_code error;
  if (std::filesystem::is_directory(path, error))
  {
    throw UserError("cannot read the state file " + path.string() + ": it is a folder");
  }
  if (!std::filesystem::exists(path, error))
  {
    throw UserError("cannot read the state file " + path.string() + ": there is no such file");
  }
  if (!Platform::MayRead(path))
  {
    throw UserError("cannot read the state file " + path.string() + ": permission denied");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    throw UserError("cannot read the state file " + path.string());
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad())
  {
    throw UserError("cannot read the state file " + path.string());
  }
  if (bytes.empty())
  {
    throw UserError("the state file " + path.string() + " is empty");
  }
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                const std::filesystem::path& shown)
{
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file)
  {
    throw UserError("cannot write " + shown.string());
  }
}
} // namespace Varo
