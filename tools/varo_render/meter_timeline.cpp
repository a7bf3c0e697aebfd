/*
 * Turns the meter points a plug-in reports at scattered positions into one value per window. For
 * each block, Add gathers the points of every instance, then Advance applies them in order of
 * position and closes the windows that are complete; Finish closes the rest at the end. The tracks
 * hold the latest value of each instance, NaN until one is reported, and a closing window samples
 * them. The reduction track, if there is one, comes first, and the list tracks follow in the order
 * of their lanes.
 */
#include "tools/varo_render/meter_timeline.h"

#include "tools/varo_render/text_case.h"
#include "tools/varo_render/value_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo
{
namespace
{
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr Vst::int32 most_states = 16;

bool SpeaksOfReduction(const ParameterDescription& parameter)
{
  return AsciiLowercase(parameter.title).find("reduction") != std::string::npos && parameter.units == "dB" &&
         !parameter.list();
}
} // namespace

MeterTimeline::MeterTimeline(Vst::IEditController& controller, const ParameterList& parameters, std::size_t instances,
                             std::size_t window_frames, std::int64_t latency)
  : controller(controller), window(static_cast<std::int64_t>(window_frames)), latency(latency)
{
  for (const ParameterDescription& parameter : parameters.all())
  {
    if (!parameter.read_only())
    {
      continue;
    }
    if (!reduction_id && SpeaksOfReduction(parameter))
    {
      reduction_id = parameter.id;
      reduction_name = parameter.title;
      // Put at the front even when lists were found before it, because CloseWindow reads the
      // reduction from track 0. Only the first matching meter is kept.
      tracks.insert(tracks.begin(), Track{parameter.id, std::vector<double>(instances, not_a_number)});
    }
    else if (parameter.list() && parameter.step_count >= 1 && parameter.step_count <= most_states)
    {
      StateLane lane{parameter.title, {}, {}};
      for (Vst::int32 step = 0; step <= parameter.step_count; ++step)
      {
        // Steps spread evenly from 0 to 1: a step count of 2 asks for the texts at 0, 0.5 and 1.
        const double normalized = static_cast<double>(step) / parameter.step_count;
        lane.states.push_back(ShownValueWithoutUnit(controller, parameter, normalized));
      }
      state_lanes.push_back(std::move(lane));
      tracks.push_back(Track{parameter.id, std::vector<double>(instances, not_a_number)});
    }
  }
  pending.reserve(tracks.size() * instances * 64);
}

void MeterTimeline::Add(std::size_t instance, Vst::IParameterChanges& reported, std::int64_t block_start)
{
  for (Vst::int32 index = 0; index < reported.getParameterCount(); ++index)
  {
    Vst::IParamValueQueue* queue = reported.getParameterData(index);
    const Vst::ParamID id = queue->getParameterId();
    const auto track = std::find_if(tracks.begin(), tracks.end(), [id](const Track& kept) { return kept.id == id; });
    if (track == tracks.end())
    {
      continue;
    }
    const bool states = !reduction_id || id != *reduction_id;
    for (Vst::int32 point = 0; point < queue->getPointCount(); ++point)
    {
      Vst::int32 offset = 0;
      Vst::ParamValue normalized = 0;
      if (queue->getPoint(point, offset, normalized) != Vst::kResultOk)
      {
        continue;
      }
      double value = controller.normalizedParamToPlain(id, normalized);
      if (states)
      {
        // The lists' states by their place, from the normalised value as hosts count steps.
        const std::size_t lane = static_cast<std::size_t>(track - tracks.begin()) - (reduction_id ? 1 : 0);
        const auto steps = static_cast<double>(state_lanes[lane].states.size() - 1);
        // With three states, 0.5 gives floor(1.5) = 1, and 1.0 gives 3, which is held to the last
        // index, 2.
        value = std::min(steps, std::floor(normalized * (steps + 1)));
      }
      pending.push_back(
        {block_start + offset - latency, instance, static_cast<std::size_t>(track - tracks.begin()), value});
    }
  }
}

void MeterTimeline::Advance(std::int64_t block_end)
{
  // Points arrive instance by instance, so they are out of order across the block. A stable sort
  // keeps points at the same position in the order reported, and the last one wins.
  std::stable_sort(pending.begin(), pending.end(), [](const Point& a, const Point& b) { return a.at < b.at; });
  for (const Point& point : pending)
  {
    // Windows that end at or before the point close with the old value. With 480-frame windows, a
    // point at 480 first counts in the second window.
    CloseWindowsBefore(point.at);
    tracks[point.track].value[point.instance] = point.value;
  }
  pending.clear();
  CloseWindowsBefore(block_end - latency);
}

void MeterTimeline::Finish(std::int64_t frames)
{
  // Rounded up so that a last, partial window is closed too: 1000 frames in windows of 480 make 3.
  const std::int64_t windows = (frames + window - 1) / window;
  CloseWindowsBefore(windows * window);
}

void MeterTimeline::CloseWindowsBefore(std::int64_t end)
{
  while ((windows_closed + 1) * window <= end)
  {
    CloseWindow();
  }
}

void MeterTimeline::CloseWindow()
{
  std::size_t track = 0;
  if (reduction_id)
  {
    double most = not_a_number;
    for (double value : tracks[0].value)
    {
      if (!std::isnan(value))
      {
        // Plug-ins show a reduction as a negative gain or as a positive amount.
        reduction.Add(std::abs(value));
        // The first reported value replaces NaN, and after that the larger one stays; with no
        // value the window remains NaN.
        most = std::isnan(most) ? std::abs(value) : std::max(most, std::abs(value));
      }
    }
    most_reduced.push_back(static_cast<float>(most));
    ++track;
  }
  for (StateLane& lane : state_lanes)
  {
    // Lanes follow the first instance only, so there must be at least one instance when a list is
    // tracked.
    const double value = tracks[track++].value[0];
    lane.windows.push_back(std::isnan(value) ? std::int8_t{-1} : static_cast<std::int8_t>(value));
  }
  ++windows_closed;
}
} // namespace Varo
