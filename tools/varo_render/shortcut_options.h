#pragma once

#include <array>
#include <string_view>

namespace Varo
{
// The options named after VaroExpander's parameters: `--threshold -40` is
// `--set Threshold=-40` with a plain number. Everything else about the
// parameter (range, unit, default, text) is asked of the loaded module.
struct Shortcut
{
  std::string_view option;
  std::string_view title;
};

inline constexpr std::array<Shortcut, 5> shortcut_table{{
  {"attack", "Attack"},
  {"release", "Release"},
  {"threshold", "Threshold"},
  {"slope", "Slope"},
  {"softness", "Softness"},
}};
} // namespace Varo
