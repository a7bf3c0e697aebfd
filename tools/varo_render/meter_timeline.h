#pragma once

#include "hostlib/parameter_list.h"
#include "plugin/abi/iparameter_changes.h"
#include "tools/varo_render/reduction_statistics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Varo
{
// A meter the plug-in reports as a list of states ("Closed", "Hold", "Open"),
// window by window.
struct StateLane
{
  std::string title;
  std::vector<std::string> states;
  // The state's index in each window; -1 before the plug-in reported one.
  std::vector<std::int8_t> windows;
};

// The meters of a render's report, as the plug-in wrote them into the output
// parameter changes: its gain reduction, when it has a meter whose title
// speaks of reduction in dB, and its list meters. Each is sampled at the end
// of every window of the render, as it stood then (the last value reported
// before), at positions lined up with the input: `latency` frames before
// where the plug-in reported them.
class MeterTimeline
{
public:
  MeterTimeline(Vst::IEditController& controller, const ParameterList& parameters, std::size_t instances,
                std::size_t window_frames, std::int64_t latency);

  bool has_reduction() const { return reduction_id.has_value(); }
  const std::string& reduction_title() const { return reduction_name; }
  const std::vector<StateLane>& lanes() const { return state_lanes; }
  // The most any instance reduced in each window, in dB; NaN where none had reported.
  const std::vector<float>& reduction_db() const { return most_reduced; }
  // Every instance's reduction in every window.
  const ReductionStatistics& statistics() const { return reduction; }

  // What `instance` reported in the block that started `block_start` frames
  // into the render (priming not counted).
  void Add(std::size_t instance, Vst::IParameterChanges& reported, std::int64_t block_start);
  // Once every instance has processed the block that ends at `block_end`.
  void Advance(std::int64_t block_end);
  // Closes the windows up to `frames` of output.
  void Finish(std::int64_t frames);

private:
  struct Track
  {
    Vst::ParamID id;
    // Per instance: the value as last reported, and where that was.
    std::vector<double> value;
  };
  struct Point
  {
    std::int64_t at;
    std::size_t instance;
    std::size_t track;
    double value;
  };

  void CloseWindowsBefore(std::int64_t end);
  void CloseWindow();

  Vst::IEditController& controller;
  std::int64_t window;
  std::int64_t latency;
  std::optional<Vst::ParamID> reduction_id;
  std::string reduction_name;
  std::vector<Track> tracks;
  std::vector<StateLane> state_lanes;
  std::vector<float> most_reduced;
  ReductionStatistics reduction;
  // The points of the block being gathered, applied in order by Advance.
  std::vector<Point> pending;
  std::int64_t windows_closed = 0;
};
} // namespace Varo
