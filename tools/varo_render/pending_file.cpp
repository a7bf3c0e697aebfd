#include "tools/varo_render/pending_file.h"

#include "tools/varo_render/user_error.h"

#include <random>
#include <string>
#include <system_error>

namespace Varo
{
namespace
{
std::string RandomSuffix()
{
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char digits[] = "0123456789abcdef";
  std::string suffix;
  std::uint64_t bits = random();
  for (int i = 0; i < 12; ++i, bits >>= 4)
  {
    suffix.push_back(digits[bits & 0xF]);
  }
  return suffix;
}
} // namespace

PendingFile::PendingFile(const std::filesystem::path& target) : named(target), destination(target)
{
  std::error_code error;
  if (std::filesystem::is_symlink(target, error))
  {
    destination = std::filesystem::weakly_canonical(target, error);
    if (error)
    {
      throw UserError("cannot follow the link " + target.string() + ": " + error.message());
    }
  }
  if (std::filesystem::is_directory(destination, error))
  {
    throw UserError("cannot write " + target.string() + ": it is a folder");
  }
  std::filesystem::path folder = destination.parent_path();
  if (folder.empty())
  {
    folder = ".";
  }
  if (!std::filesystem::is_directory(folder, error))
  {
    throw UserError("cannot write " + target.string() + ": the folder " + folder.string() + " does not exist");
  }
  // Hidden, and named after the target, so that a stray one is easy to place.
  do
  {
    // Appended in place: GCC 12 at -O3 reports a false overlap (-Wrestrict)
    // inside libstdc++ for "." + std::string.
    std::string name = ".";
    name.append(destination.filename().string()).append(".").append(RandomSuffix()).append(".part");
    temporary_path = folder / name;
  } while (std::filesystem::exists(temporary_path, error));
}

PendingFile::~PendingFile()
{
  if (!committed)
  {
    std::error_code error;
    std::filesystem::remove(temporary_path, error);
  }
}

void PendingFile::Commit()
{
  std::error_code error;
  std::filesystem::rename(temporary_path, destination, error);
  if (error)
  {
    throw UserError("cannot move the finished file onto " + named.string() + ": " + error.message());
  }
  committed = true;
}
} // namespace Varo
