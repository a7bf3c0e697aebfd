#pragma once

#include "tools/varo_render/level_meter.h"
#include "tools/varo_render/state_file.h"
#include "tools/varo_render/static_curve.h"

#include <filesystem>
#include <string>

namespace Varo
{
// What the picture of a render shows.
struct PlotData
{
  std::string input_name;
  std::string output_name;
  double sample_rate = 0;
  int channels = 1;
  int precision = 64;
  // The plug-in's settings as its state gave them back after the render.
  StateValues settings;
  StaticCurve curve;
  CurveLadder ladder;
  Timeline timeline;
};

// A PNG with the static curve on the left and, on the right, the input and
// output levels over time above the gain the plug-in applied. Throws
// UserError naming `shown` when the file cannot be written.
void WritePlot(const std::filesystem::path& path, const std::filesystem::path& shown, const PlotData& data);
} // namespace Varo
