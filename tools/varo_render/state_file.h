#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Varo
{
// The bytes of a state file as the plug-in saved them; what they mean is the
// plug-in's to judge. Throws UserError when the file cannot be read or is empty.
std::vector<std::uint8_t> ReadStateFile(const std::filesystem::path& path);

// The bytes of a file, `what` naming it in messages ("the preset file").
// Throws UserError as ReadStateFile does.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path, const std::string& what);

// Writes `bytes` to `path`; `shown` names the file in messages.
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                const std::filesystem::path& shown);
} // namespace Varo
