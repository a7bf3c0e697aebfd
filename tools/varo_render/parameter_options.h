#pragma once

#include "host/vst3/types.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace Varo
{
// A parameter of the expander as the command line names it. The ID is the
// plug-in's; its index in kParameterOptions is its place in the saved state.
struct ParameterOption
{
  std::string_view option;
  std::string_view title;
  Vst::ParamID id;
  // Shown after values; empty for the pure numbers.
  std::string_view unit;
  std::string_view placeholder;
  std::string_view help;
};

inline constexpr std::size_t kParameterCount = 5;

// Places in kParameterOptions and in the saved state.
inline constexpr std::size_t kAttack = 0;
inline constexpr std::size_t kRelease = 1;
inline constexpr std::size_t kThreshold = 2;
inline constexpr std::size_t kSlope = 3;
inline constexpr std::size_t kSoftness = 4;

inline constexpr std::array<ParameterOption, kParameterCount> kParameterOptions{{
    {"attack", "Attack", 0, "ms", "MS", "how fast the gain rises as the signal comes back; 1..100 ms, default 10"},
    {"release", "Release", 1, "ms", "MS", "how fast the gain falls as the signal fades; 1..100 ms, default 10"},
    {"threshold", "Threshold", 2, "dB", "DB",
     "power level below which the signal is turned down; -60..0 dB, default 0"},
    {"slope", "Slope", 3, "", "RATIO",
     "expansion ratio: below the threshold the output falls RATIO dB per dB of input; 1..100, default 2"},
    {"softness", "Softness", 4, "", "LOG10",
     "width of the knee, as the decimal logarithm of its softness; -4..0, default -2"},
}};

inline constexpr Vst::ParamID kBypassId = 0x62706173;
} // namespace Varo
