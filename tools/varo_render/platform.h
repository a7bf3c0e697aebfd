#pragma once

#include <cstdio>
#include <filesystem>

// What the renderer needs of the operating system. One implementation per
// platform, in its own folder, chosen by CMake.
namespace Varo::Platform
{
// True when `stream` writes to an interactive terminal.
bool IsTerminal(std::FILE* stream);

// The file of the running program, or an empty path when it cannot be told.
std::filesystem::path ExecutablePath();
} // namespace Varo::Platform
