/*
 * Finds runs of all-zero frames and keeps them as frame numbers, turned into seconds on request.
 * The run in progress is held between calls to Add, so silence may span blocks.
 */
#include "tools/varo_render/digital_silence.h"

#include <algorithm>
#include <cmath>

namespace Varo
{
DigitalSilence::DigitalSilence(std::size_t channels, double sample_rate)
  : channels(std::max<std::size_t>(channels, 1)), sample_rate(sample_rate),
    shortest(std::max<std::int64_t>(1, std::llround(shortest_seconds * sample_rate)))
{
}

void DigitalSilence::Add(std::span<const double> frames)
{
  for (std::size_t frame = 0; frame + channels <= frames.size(); frame += channels)
  {
    const bool silent = std::all_of(frames.begin() + static_cast<std::ptrdiff_t>(frame),
                                    frames.begin() + static_cast<std::ptrdiff_t>(frame + channels),
                                    [](double sample) { return sample == 0; });
    if (!silent)
    {
      if (added - run_start >= shortest)
      {
        closed.emplace_back(run_start, added);
      }
      // The increment below brings added level with this, which makes the present run empty.
      run_start = added + 1;
    }
    ++added;
  }
}

std::vector<std::pair<double, double>> DigitalSilence::stretches() const
{
  std::vector<std::pair<double, double>> seconds;
  const auto time = [this](std::int64_t frame) { return static_cast<double>(frame) / sample_rate; };
  for (const auto& [start, end] : closed)
  {
    seconds.emplace_back(time(start), time(end));
  }
  // Reports a run that is still going without closing it, so a later Add can lengthen it.
  if (added - run_start >= shortest)
  {
    seconds.emplace_back(time(run_start), time(added));
  }
  return seconds;
}
} // namespace Varo
