#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace Varo
{
// A file the render reads or writes, with the name it has in messages.
struct NamedPath
{
  std::string role;
  std::filesystem::path path;
};

// True when `a` and `b` are one file, also through another spelling, a
// symbolic link or a hard link.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Throws UserError when the file to write is one of `others`, which writing
// it would destroy or which would overwrite it.
void CheckDistinct(const NamedPath& write, std::span<const NamedPath> others);
} // namespace Varo
