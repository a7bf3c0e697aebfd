/*
 * Gives an output file its final name only once it is complete. The constructor settles where the
 * target really lies, checks that it can be written and picks a temporary name; the caller then
 * writes there and calls Commit, which renames the file or copies it to standard output. Until
 * Commit has succeeded the destructor removes the temporary file, so an exception on the way
 * cleans up by itself.
 */
#include "tools/varo_render/pending_file.h"

#include "tools/varo_render/interrupt_guard.h"
#include "tools/varo_render/platform.h"
#include "tools/varo_render/user_error.h"

#include <mutex>
#include <random>
#include <string>
#include <system_error>

namespace Varo
{
namespace
{
std::string RandomSuffix()
{
  // Renders of a batch make their files at once.
  static std::mutex lock;
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char digits[] = "0123456789abcdef";
  std::uint64_t bits = 0;
  {
    const std::lock_guard guard(lock);
    // The generator is shared by all threads and changes with each draw, so only the draw is
    // locked; the digits are made from a local copy.
    bits = random();
  }
  std::string suffix;
  // Twelve digits of four bits each use the low 48 of the 64 bits drawn.
  for (int i = 0; i < 12; ++i, bits >>= 4)
  {
    suffix.push_back(digits[bits & 0xF]);
  }
  return suffix;
}
} // namespace

std::filesystem::path FreshTemporaryPath(const std::filesystem::path& folder, const std::string& name)
{
  std::error_code error;
  std::filesystem::path path;
  do
  {
    // Appended in place: GCC 12 at -O3 reports a false overlap (-Wrestrict)
    // inside libstdc++ for "." + std::string.
    std::string hidden = ".";
    hidden.append(name).append(".").append(RandomSuffix()).append(".part");
    path = folder / hidden;
  } while (std::filesystem::exists(path, error));
  return path;
}

PendingFile::PendingFile(const std::filesystem::path& target) : named(target), destination(target)
{
  if (standard_output())
  {
    // There is no target to check here, so the folder and permission tests below are skipped.
    temporary_path = FreshTemporaryPath(std::filesystem::temp_directory_path(), "varo-render-output");
    return;
  }
  std::error_code error;
  if (std::filesystem::is_symlink(target, error))
  {
    // Renaming onto a link would replace the link itself, so the file it leads to becomes the
    // destination.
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
  // A bare name such as "out.wav" has no parent path; it means the current folder.
  if (folder.empty())
  {
    folder = ".";
  }
  if (!std::filesystem::is_directory(folder, error))
  {
    throw UserError("cannot write " + target.string() + ": the folder " + folder.string() + " does not exist");
  }
  if (std::filesystem::exists(destination, error))
  {
    if (!Platform::MayWrite(destination))
    {
      throw UserError("cannot write " + target.string() + ": permission denied");
    }
    kept_permissions = std::filesystem::status(destination, error).permissions();
  }
  // The finished file is made beside its target and renamed onto it.
  if (!Platform::MayCreateIn(folder))
  {
    throw UserError("cannot write " + target.string() + ": permission denied in the folder " + folder.string());
  }
  // Hidden, and named after the target, so that a stray one is easy to place.
  temporary_path = FreshTemporaryPath(folder, destination.filename().string());
}

PendingFile::~PendingFile()
{
  if (!committed)
  {
    // The error code overload keeps a failed removal from throwing out of a destructor.
    std::error_code error;
    std::filesystem::remove(temporary_path, error);
  }
}

std::string PendingFile::shown() const
{
  return standard_output() ? "standard output" : named.string();
}

void PendingFile::Commit()
{
  std::error_code error;
  if (standard_output())
  {
    // The check between pieces may throw; the file then still counts as uncommitted and the
    // destructor removes it.
    const std::string failure = Platform::CopyToStandardOutput(temporary_path, [] { InterruptGuard::Check(); });
    if (!failure.empty())
    {
      throw UserError("cannot write to standard output: " + failure);
    }
    std::filesystem::remove(temporary_path, error);
    committed = true;
    return;
  }
  // Comes before the rename, since afterwards nothing is left under the temporary name.
  std::filesystem::permissions(temporary_path, kept_permissions.value_or(Platform::NewFilePermissions()),
                               std::filesystem::perm_options::replace, error);
  std::filesystem::rename(temporary_path, destination, error);
  if (error)
  {
    throw UserError("cannot move the finished file onto " + named.string() + ": " + error.message());
  }
  committed = true;
}
} // namespace Varo
