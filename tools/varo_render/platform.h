#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What the renderer needs of the operating system. One implementation per
// platform, in its own folder, chosen by CMake.
namespace Varo::Platform
{
// True when `stream` writes to an interactive terminal.
bool IsTerminal(std::FILE* stream);

// The columns of the terminal `stream` writes to, or 0 when it cannot be told.
int TerminalColumns(std::FILE* stream);

// The file of the running program, or an empty path when it cannot be told.
std::filesystem::path ExecutablePath();

// The folders hosts look in for VST 3 modules, in their order; those the
// environment variable VST3_PATH lists (separated by ':') instead, when set.
std::vector<std::filesystem::path> HostModuleFolders();

// The folders hosts look in for preset files, in their order, each holding
// a folder per vendor with a folder per plug-in.
std::vector<std::filesystem::path> HostPresetFolders();

// Whether this user may write the existing file `path` (as cp asks).
bool MayWrite(const std::filesystem::path& path);
// Whether this user may read the existing file `path`.
bool MayRead(const std::filesystem::path& path);
// Whether this user may make files in the existing folder `folder`.
bool MayCreateIn(const std::filesystem::path& folder);

// The permissions a new file gets: read and write for all, less the umask.
std::filesystem::perms NewFilePermissions();

// Copies standard input into `path` in pieces, calling `between` after each
// (it may throw to stop). Answers an error text, or empty when all went well.
std::string CopyStandardInput(const std::filesystem::path& path, const std::function<void()>& between);

// Copies the file to standard output. Answers an error text, or empty.
std::string CopyToStandardOutput(const std::filesystem::path& path, const std::function<void()>& between);
} // namespace Varo::Platform
