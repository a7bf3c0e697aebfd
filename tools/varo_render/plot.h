#pragma once

#include "tools/varo_render/level_meter.h"
#include "tools/varo_render/meter_timeline.h"
#include "tools/varo_render/static_curve.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Varo
{
// What the picture of a render shows.
struct PlotData
{
  std::string plugin_name;
  std::string input_name;
  std::string output_name;
  double sample_rate = 0;
  int channels = 1;
  int precision = 64;
  // The settings in effect, as the plug-in shows them.
  std::string settings_line;
  bool bypassed = false;
  std::optional<double> threshold_db;
  // The width of the knee in dB, when the plug-in has a parameter for it.
  std::optional<double> knee_db;
  StaticCurve curve;
  CurveLadder ladder;
  Timeline timeline;
  // The plug-in's own gain-reduction meter per window, when it reports one.
  std::optional<std::vector<float>> reported_reduction_db;
  std::string reduction_title;
  // The plug-in's list meters; a state measured from the levels when it has none.
  std::vector<StateLane> lanes;
};

// Whether --plot can write `path`: PNG, SVG or PDF by its extension. Throws
// UserError naming the extension otherwise.
void CheckPlotPath(const std::filesystem::path& path);

// The static curve on the left and, on the right, the input and output
// levels over time, the meters' states and the gain reduction. Throws
// UserError naming `shown` when the file cannot be written.
void WritePlot(const std::filesystem::path& path, const std::filesystem::path& shown, const PlotData& data);
} // namespace Varo
