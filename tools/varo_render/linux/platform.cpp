/*
 * Answers the renderer's questions to the system through POSIX calls: terminal size, search
 * folders, file access and permissions for new files. It also copies standard input to a file and
 * a file to standard output through one shared loop. That loop calls `between` after each piece
 * and after an interrupted call, so the caller can stop a copy by throwing. The copies return an
 * empty string on success and otherwise a message with the system's reason.
 */
#include "tools/varo_render/platform.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace Varo::Platform
{
namespace
{
constexpr std::size_t piece_size = 1 << 16;

// $HOME, or the user's home folder from the user database when it is unset.
std::filesystem::path HomeFolder()
{
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0')
  {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  return home != nullptr ? std::filesystem::path(home) : std::filesystem::path();
}

// Closed however the copy ends, also when `between` throws.
struct OpenFile
{
  int fd;
  ~OpenFile()
  {
    if (fd >= 0)
    {
      close(fd);
    }
  }
  // Gives the caller the result of closing, which the destructor would drop. The descriptor
  // becomes -1 first, so the destructor does not close the same number again.
  int Close() { return close(std::exchange(fd, -1)); }
};

// Writes all of `bytes`, again after an interruption the caller has not
// asked to stop for.
bool WriteAll(int fd, const char* bytes, std::size_t size, const std::function<void()>& between)
{
  while (size > 0)
  {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0)
    {
      if (errno == EINTR)
      {
        between();
        continue;
      }
      return false;
    }
    // A pipe may take only part of the piece: if 4096 of 65536 bytes went out, the next round
    // offers the remaining 61440.
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string Copy(int from, int to, const std::function<void()>& between, const char* reading, const char* writing)
{
  std::vector<char> piece(piece_size);
  while (true)
  {
    const ssize_t read_bytes = read(from, piece.data(), piece.size());
    if (read_bytes < 0)
    {
      if (errno == EINTR)
      {
        between();
        continue;
      }
      return std::string(reading) + ": " + std::strerror(errno);
    }
    // Zero bytes means the end of the input, the one way this loop ends without an error.
    if (read_bytes == 0)
    {
      return {};
    }
    if (!WriteAll(to, piece.data(), static_cast<std::size_t>(read_bytes), between))
    {
      return std::string(writing) + ": " + std::strerror(errno);
    }
    between();
  }
}
} // namespace

bool IsTerminal(std::FILE* stream)
{
  return isatty(fileno(stream)) == 1;
}

int TerminalColumns(std::FILE* stream)
{
  winsize size{};
  // Fails when the stream is not a terminal, such as a file or a pipe; the caller then gets 0
  // columns.
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0)
  {
    return 0;
  }
  return size.ws_col;
}

std::filesystem::path ExecutablePath()
{
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

std::vector<std::filesystem::path> HostModuleFolders()
{
  std::vector<std::filesystem::path> folders;
  // A collection kept elsewhere, or a test that must not see what the machine has installed.
  if (const char* listed = std::getenv("VST3_PATH"); listed != nullptr && *listed != '\0')
  {
    std::string_view rest = listed;
    while (!rest.empty())
    {
      // Without a further colon the entry runs to the end of the text. Empty entries are skipped,
      // so "/a::/b" gives /a and /b.
      const std::size_t colon = std::min(rest.find(':'), rest.size());
      if (colon > 0)
      {
        folders.emplace_back(rest.substr(0, colon));
      }
      // The last entry has no colon to step over, and removing more characters than remain would
      // be undefined.
      rest.remove_prefix(std::min(colon + 1, rest.size()));
    }
    return folders;
  }
  if (const std::filesystem::path home = HomeFolder(); !home.empty())
  {
    folders.push_back(home / ".vst3");
  }
  folders.emplace_back("/usr/local/lib/vst3");
  folders.emplace_back("/usr/lib/vst3");
  return folders;
}

// The user's own folder comes first and is left out when no home is known. VST3_PATH plays no part
// here, unlike for modules.
std::vector<std::filesystem::path> HostPresetFolders()
{
  std::vector<std::filesystem::path> folders;
  if (const std::filesystem::path home = HomeFolder(); !home.empty())
  {
    folders.push_back(home / ".vst3" / "presets");
  }
  folders.emplace_back("/usr/share/vst3/presets");
  folders.emplace_back("/usr/local/share/vst3/presets");
  return folders;
}

bool MayWrite(const std::filesystem::path& path)
{
  return access(path.c_str(), W_OK) == 0;
}

bool MayRead(const std::filesystem::path& path)
{
  return access(path.c_str(), R_OK) == 0;
}

bool MayCreateIn(const std::filesystem::path& folder)
{
  // Making an entry in a folder needs both write and search permission on it.
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::perms NewFilePermissions()
{
  // The only way to read the umask sets it; put back at once, before any thread starts.
  static const mode_t mask = []
  {
    const mode_t current = umask(022);
    umask(current);
    return current;
  }();
  // Read and write for everyone, less what the umask takes away: with 022 this is 0644.
  return static_cast<std::filesystem::perms>(0666 & ~mask);
}

std::string CopyStandardInput(const std::filesystem::path& path, const std::function<void()>& between)
{
  // Only the owner may read the copy of the input, and an existing file at this path is emptied
  // first.
  OpenFile target{open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
  if (target.fd < 0)
  {
    return "cannot make a file for it in " + path.parent_path().string() + ": " + std::strerror(errno);
  }
  std::string error = Copy(STDIN_FILENO, target.fd, between, "reading it failed", "keeping it failed");
  // A write error can show up only on closing, so this counts as a failed copy, but an earlier
  // error keeps its own message.
  if (target.Close() != 0 && error.empty())
  {
    error = std::string("keeping it failed: ") + std::strerror(errno);
  }
  return error;
}

std::string CopyToStandardOutput(const std::filesystem::path& path, const std::function<void()>& between)
{
  const OpenFile source{open(path.c_str(), O_RDONLY)};
  if (source.fd < 0)
  {
    return std::string("reading back the render failed: ") + std::strerror(errno);
  }
  return Copy(source.fd, STDOUT_FILENO, between, "reading back the render failed", "writing failed");
}
} // namespace Varo::Platform
