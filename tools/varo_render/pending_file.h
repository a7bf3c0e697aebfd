#pragma once

#include <filesystem>
#include <optional>

namespace Varo
{
// A hidden name in `folder` after `name`, ".NAME.<random>.part", that no file has yet.
std::filesystem::path FreshTemporaryPath(const std::filesystem::path& folder, const std::string& name);

// A file written under a temporary name and moved onto its target by Commit,
// so the target is either left as it was or replaced whole. A target that is
// a link is replaced at the end of the link, and keeps its permissions; a new
// one gets those a new file gets. The target "-" is standard output: the
// file is written in the temporary folder and copied out by Commit.
class PendingFile
{
public:
  // Throws UserError when the target's folder does not exist, the target is
  // a folder, or it exists and the user may not write it.
  explicit PendingFile(const std::filesystem::path& target);
  // Removes the temporary file unless it was committed.
  ~PendingFile();

  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Where to write; nothing is there yet.
  const std::filesystem::path& temporary() const { return temporary_path; }
  // The target as the user named it, for messages.
  const std::filesystem::path& target() const { return named; }
  // The name in messages: the target, or "standard output".
  std::string shown() const;
  bool standard_output() const { return named == "-"; }

  // Throws UserError when the move (or the copy) fails; the temporary file is removed then.
  void Commit();

private:
  std::filesystem::path named;
  std::filesystem::path destination;
  std::filesystem::path temporary_path;
  std::optional<std::filesystem::perms> kept_permissions;
  bool committed = false;
};
} // namespace Varo
