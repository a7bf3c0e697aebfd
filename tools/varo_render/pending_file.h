#pragma once

#include <filesystem>

namespace Varo
{
// A file written under a temporary name in its target's folder and renamed
// onto the target by Commit, so the target is either left as it was or
// replaced whole. A target that is a link is replaced at the end of the link.
class PendingFile
{
public:
  // Throws UserError when the target's folder does not exist or the target is a folder.
  explicit PendingFile(const std::filesystem::path& target);
  // Removes the temporary file unless it was committed.
  ~PendingFile();

  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Where to write; nothing is there yet.
  const std::filesystem::path& temporary() const { return temporary_path; }
  // The target as the user named it, for messages.
  const std::filesystem::path& target() const { return named; }

  // Throws UserError when the rename fails; the temporary file is removed then.
  void Commit();

private:
  std::filesystem::path named;
  std::filesystem::path destination;
  std::filesystem::path temporary_path;
  bool committed = false;
};
} // namespace Varo
