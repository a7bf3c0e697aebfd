#include "tools/varo_render/state_file.h"

#include "tools/varo_render/user_error.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace Varo
{
namespace
{
std::uint64_t LittleEndian(std::span<const std::uint8_t> bytes)
{
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
  {
    value = (value << 8) | bytes[i];
  }
  return value;
}
} // namespace

std::vector<std::uint8_t> ReadStateFile(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    throw UserError("cannot read the state file " + path.string());
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad())
  {
    throw UserError("cannot read the state file " + path.string());
  }
  if (bytes.size() != kStateSize)
  {
    throw UserError("the state file " + path.string() + " holds " + std::to_string(bytes.size()) +
                    " bytes; a VaroExpander state is " + std::to_string(kStateSize));
  }
  const StateValues state = DecodeState(bytes);
  for (std::size_t index = 0; index < kParameterCount; ++index)
  {
    if (!std::isfinite(state.values[index]))
    {
      throw UserError("the state file " + path.string() + " holds no number for " +
                      std::string(kParameterOptions[index].title));
    }
  }
  return bytes;
}

StateValues DecodeState(std::span<const std::uint8_t> bytes)
{
  StateValues state;
  for (std::size_t index = 0; index < kParameterCount; ++index)
  {
    state.values[index] = std::bit_cast<double>(LittleEndian(bytes.subspan(8 * index, 8)));
  }
  state.bypass = LittleEndian(bytes.subspan(8 * kParameterCount, 4)) != 0;
  return state;
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                const std::filesystem::path& shown)
{
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file)
  {
    throw UserError("cannot write " + shown.string());
  }
}
} // namespace Varo
