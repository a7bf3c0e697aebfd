/*
 * Reads whole files into memory and writes byte spans to disk, reporting failures as UserError
 * with the file named. ReadStateFile only supplies a label; ReadFileBytes tests the path for
 * specific causes before opening it, so its messages can say why.
 */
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
  return ReadFileBytes(path, "the state file");
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path, const std::string& what)
{
  const std::string shown = what + " " + path.string();
  // Given an error_code, these queries answer false on failure rather than throw filesystem_error.
  std::error_code error;
  if (std::filesystem::is_directory(path, error))
  {
    throw UserError("cannot read " + shown + ": it is a folder");
  }
  if (!std::filesystem::exists(path, error))
  {
    throw UserError("cannot read " + shown + ": there is no such file");
  }
  if (!Platform::MayRead(path))
  {
    throw UserError("cannot read " + shown + ": permission denied");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    throw UserError("cannot read " + shown);
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad())
  {
    throw UserError("cannot read " + shown);
  }
  if (bytes.empty())
  {
    throw UserError(shown + " is empty");
  }
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                const std::filesystem::path& shown)
{
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so testing the stream only afterwards catches a failed open, write
  // or flush alike.
  file.close();
  if (!file)
  {
    throw UserError("cannot write " + shown.string());
  }
}
} // namespace Varo
