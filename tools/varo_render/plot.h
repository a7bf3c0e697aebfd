#pragma once

#include "tools/varo_render/level_meter.h"
#include "tools/varo_render/meter_timeline.h"
#include "tools/varo_render/settings_in_effect.h"
#include "tools/varo_render/static_curve.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Varo
{
// What the static curve of a gate or a ducker depends on besides the
// threshold: a plug-in with a Hysteresis setting opens (or starts to duck)
// at the threshold T and lets go below T - Hysteresis, so its curve depends
// on which way the level came.
struct HysteresisCurve
{
  double hysteresis_db = 0;
  bool duck = false;
  // The Range setting, when there is one; `mutes` when it shows as "-inf".
  std::optional<double> range_db;
  bool mutes = false;
};

// The gate's view of the settings, or none for a plug-in without hysteresis.
std::optional<HysteresisCurve> HysteresisCurveFor(const std::vector<SettingInEffect>& settings);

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
  // The tone the curve was measured with, or 0 for a constant.
  double curve_tone_hz = 0;
  Timeline timeline;
  // The plug-in's own gain-reduction meter per window, when it reports one.
  std::optional<std::vector<float>> reported_reduction_db;
  std::string reduction_title;
  // The plug-in's list meters; a state measured from the levels when it has none.
  std::vector<StateLane> lanes;
  // For a gate or a ducker: both curves, the knee and range where they lie.
  std::optional<HysteresisCurve> gate;
  // Where the signal its detector hears (the input, or the key) is digital
  // silence, in seconds, and the name of that signal.
  std::vector<std::pair<double, double>> detector_silence;
  std::string detector_signal;
  // The key's mean square per window of the timeline, when the detector
  // listens to one.
  std::vector<double> key_power;
};

// Whether --plot can write `path`: PNG, SVG or PDF by its extension. Throws
// UserError naming the extension otherwise.
void CheckPlotPath(const std::filesystem::path& path);

// The static curve on the left and, on the right, the input and output
// levels over time, the meters' states and the gain reduction. Throws
// UserError naming `shown` when the file cannot be written.
void WritePlot(const std::filesystem::path& path, const std::filesystem::path& shown, const PlotData& data);
} // namespace Varo
