#pragma once

#include "tools/varo_render/parameter_options.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace Varo
{
// The plug-in's saved state: the five plain values as little-endian doubles
// in parameter order, then the bypass flag as a little-endian 32-bit integer.
inline constexpr std::size_t kStateSize = 44;

struct StateValues
{
  std::array<double, kParameterCount> values{};
  bool bypass = false;
};

// The bytes of a state file. Throws UserError when it cannot be read, is not
// 44 bytes long, or holds a value that is not a finite number.
std::vector<std::uint8_t> ReadStateFile(const std::filesystem::path& path);

// `bytes` holds kStateSize bytes.
StateValues DecodeState(std::span<const std::uint8_t> bytes);

// Writes `bytes` to `path`; `shown` names the file in messages.
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                const std::filesystem::path& shown);
} // namespace Varo
