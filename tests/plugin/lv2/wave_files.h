#pragma once

#include "plugin/lv2/lv2_fixture.h"

#include <filesystem>

namespace Varo::Testing
{
// 32-bit float WAV files, as the command-line hosts read and write them.
void WriteFloatWave(const std::filesystem::path& path, const Channels& channels, double sample_rate);
// Every channel of a file, or none (with a failure) when there is no file.
Channels ReadWave(const std::filesystem::path& path);
} // namespace Varo::Testing
