/*
 * Fixes the editor's size, the placing of its five knobs and their lettering as compile-time
 * constants, in pixels and degrees.
 */
#pragma once

#include <array>
#include <string_view>

namespace Varo::EditorLayout
{
constexpr int width = 369;
constexpr int height = 100;

constexpr int knob_size = 43;
constexpr int knob_frames = 43;
constexpr int knob_top = 31;
// Left edges, 69 apart; the last knob ends at 344, leaving 25 pixels free on either side.
constexpr std::array<int, 5> knob_lefts = {25, 94, 163, 232, 301};

// The pointer sweeps 270 degrees, from the lower left through straight up.
constexpr double knob_start_degrees = -135;
constexpr double knob_sweep_degrees = 270;

struct KnobLabels
{
  std::string_view caption;
  std::string_view minimum;
  std::string_view maximum;
};

constexpr std::array<KnobLabels, 5> knob_labels = {{
  {"Attack", "1ms", "100ms"},
  {"Release", "1ms", "100ms"},
  {"Threshold", "-60dB", "0dB"},
  {"Slope", "1", "100"},
  {"Softness", "hard", "soft"},
}};

constexpr std::string_view title = "Expander/NoiseGate";

// The first knob's centre is 25 + 21.5 = 46.5; knob must be 0 to 4.
constexpr double knob_centre_x(int knob) { return knob_lefts[knob] + knob_size / 2.0; }
constexpr double knob_centre_y() { return knob_top + knob_size / 2.0; }
} // namespace Varo::EditorLayout
