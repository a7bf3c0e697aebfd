#pragma once

#include "tools/varo_render/parameter_options.h"

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Varo
{
// What the command line asks for, checked for form but not yet against the
// files or the plug-in.
struct RenderOptions
{
  std::filesystem::path input;
  std::filesystem::path output;
  // Plain values in kParameterOptions order; empty where not given.
  std::array<std::optional<double>, kParameterCount> parameters{};
  bool bypass = false;
  std::optional<std::filesystem::path> state;
  std::optional<std::filesystem::path> save_state;
  std::optional<std::filesystem::path> plot;
  std::optional<std::filesystem::path> plugin;
  std::optional<std::string> encoding;
  int block = 512;
  int precision = 64;
  bool quiet = false;
  bool help = false;
};

inline constexpr int kMaxBlock = 65536;

// The arguments after the program name. Options take their value as the next
// argument or after '='. Throws UserError naming the argument at fault.
RenderOptions ParseOptions(std::span<const std::string_view> arguments);

// The text of --help; `default_plugin` is where the module is looked for.
std::string UsageText(std::string_view default_plugin);
} // namespace Varo
