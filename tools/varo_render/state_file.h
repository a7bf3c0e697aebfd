#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace Varo
{
// The bytes of a state file as the plug-in saved them; what they mean is the
// plug-in's to judge. Throws UserError when the file cannot be read or is empty.
std::vector<std::uint8_t> ReadStateFile(const std::filesystem::path& path);

// Writes `bytes` to `path`; `shown` names the file in messages.
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                const std::filesystem::path& shown);
} // namespace Varo
