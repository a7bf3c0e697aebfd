/*
 * Learns a gate threshold from about three seconds of level readings in decibels. After start,
 * listen averages the loudest channel over 10 ms frames, across block boundaries, until 300 frames
 * are in. It then sets the threshold a margin above the noise floor, or reports that there was no
 * quiet passage. take_result hands a finished outcome over once.
 */
#include "gate/gate_learn.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Varo
{
namespace
{
constexpr double frame_ms = 10;
constexpr int frames_heard = 300;
// The quietest quarter of the frames is taken for noise.
constexpr int noise_frames = frames_heard / 4;
constexpr double noise_percentile = 0.95;
constexpr double spread_percentile = 0.75;
constexpr double least_spread_db = 10;
constexpr double least_margin_db = 6;
constexpr double hysteresis_margin_db = 3;
constexpr double lowest_threshold_db = -100;
constexpr double highest_threshold_db = 0;
constexpr double lowest_floor_db = -100;

// The value at `fraction` of a sorted run, between its neighbours.
double percentile(const double* sorted, int count, double fraction)
{
  // For the noise floor, 75 values at 0.95 give rank 70.3: three tenths of the way from sorted[70]
  // to sorted[71].
  const double rank = fraction * (count - 1);
  const int below = static_cast<int>(rank);
  if (below + 1 >= count)
  {
    return sorted[count - 1];
  }
  return sorted[below] + (sorted[below + 1] - sorted[below]) * (rank - below);
}
} // namespace

struct GateLearn::Analysis
{
  // At 44100 Hz a frame is 441 samples; the minimum of 1 keeps the frame from being empty at tiny
  // rates.
  explicit Analysis(double sample_rate)
    : frame_length(std::max<int64_t>(1, std::llround(frame_ms * sample_rate / 1000))), levels(frames_heard),
      sorted(frames_heard)
  {
  }

  void finish(double hysteresis_db)
  {
    // Sorting in place allocates nothing.
    std::copy(levels.begin(), levels.end(), sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    const double floor = percentile(sorted.data(), noise_frames, noise_percentile);
    const double spread = percentile(sorted.data(), frames_heard, spread_percentile);
    result.floor_db = std::max(lowest_floor_db, floor);
    // The spread is taken over all frames, so a steady signal, whose loud and quiet frames lie
    // within 10 dB, sets no threshold.
    if (spread - floor < least_spread_db)
    {
      result.outcome = LearnOutcome::no_quiet_passage;
      return;
    }
    // A hysteresis of 5 dB gives a margin of 8 dB; one of 2 dB gives the least margin, 6 dB.
    const double margin = std::max(least_margin_db, hysteresis_db + hysteresis_margin_db);
    result.threshold_db = std::clamp(floor + margin, lowest_threshold_db, highest_threshold_db);
    result.outcome = LearnOutcome::set;
  }

  int64_t frame_length;
  std::vector<double> levels;
  std::vector<double> sorted;
  int count = 0;
  int64_t frame_done = 0;
  double sum = 0;
  LearnResult result;
};

GateLearn::GateLearn(double sample_rate) : analysis(std::make_unique<Analysis>(sample_rate)) {}

GateLearn::~GateLearn() = default;

void GateLearn::start()
{
  Analysis& a = *analysis;
  a.result = LearnResult{};
  a.result.outcome = LearnOutcome::listening;
  a.count = 0;
  a.frame_done = 0;
  a.sum = 0;
}

bool GateLearn::listening() const { return analysis->result.outcome == LearnOutcome::listening; }

void GateLearn::listen(const double* const* levels, int channels, int64_t frames, double hysteresis_db)
{
  Analysis& a = *analysis;
  // Checking listening() for each sample stops at the frame that finishes the analysis, so count
  // never runs past the 300 levels; the rest of the block is ignored.
  for (int64_t i = 0; i < frames && listening(); ++i)
  {
    double level = levels[0][i];
    for (int c = 1; c < channels; ++c)
    {
      level = std::max(level, levels[c][i]);
    }
    a.sum += level;
    if (++a.frame_done == a.frame_length)
    {
      a.levels[static_cast<size_t>(a.count++)] = a.sum / static_cast<double>(a.frame_length);
      a.sum = 0;
      a.frame_done = 0;
      if (a.count == frames_heard)
      {
        a.finish(hysteresis_db);
      }
    }
  }
}

LearnResult GateLearn::take_result()
{
  const LearnResult result = analysis->result;
  if (result.outcome == LearnOutcome::set || result.outcome == LearnOutcome::no_quiet_passage)
  {
    // Only a finished result is cleared; while listening, the caller gets a copy and learning goes
    // on.
    analysis->result = LearnResult{};
  }
  return result;
}

const LearnResult& GateLearn::result() const { return analysis->result; }

void GateLearn::restore(const LearnResult& kept) { analysis->result = kept; }
} // namespace Varo
