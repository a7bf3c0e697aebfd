#include "products/gate/chain/gate_learn.h"

#include "dsp/time_conversion.h"
#include "products/gate/parameters/gate_settings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Varo
{
namespace
{
constexpr double frame_ms = 10;
// Learn listens for 3 s, and on up to 12 s while it finds no quiet passage.
constexpr int least_frames = 300;
constexpr int most_frames = 1200;
// Levels below the lowest threshold all count as it: digital silence sits
// at the detector's floor, far below anything a threshold could tell apart.
constexpr double lowest_level_db = GateSettings::lowest_threshold_db;

// A frame is in an onset when the next frame lies this much higher, and on
// the move when the level changes this much per frame over the next two:
// such frames pass from one group to the other and belong to neither. A
// drum's decay runs through the levels of the bleed under it and would blur
// them; a syllable's tail would lift the floor of the pauses.
constexpr double onset_rise_db = 2;
constexpr double settle_db = 0.35;
// An onset that climbs this far is an event of the wanted signal; the frame
// where it culminates is one of the wanted group.
constexpr double event_rise_db = 6;

// The fewest frames that make a group, and the fewest events that describe
// the wanted group's quiet end.
constexpr int least_group = 10;
constexpr int least_events = 3;
// Fewer quiet frames than this under a group are strays, not a passage.
constexpr int fewest_frames = 3;
// The noise is looked for among the lower group up to this many times.
constexpr int deepest_descent = 4;

constexpr double noise_percentile = 0.95;
constexpr double wanted_percentile = 0.10;
constexpr double least_apart_db = 10;
constexpr double least_margin_db = 6;
constexpr double hysteresis_margin_db = 3;
constexpr double below_wanted_db = 3;

// The value at `fraction` of a sorted run, between its neighbours.
double percentile(const double* sorted, int count, double fraction)
{
  const double rank = fraction * (count - 1);
  const int below = static_cast<int>(rank);
  if (below + 1 >= count)
  {
    return sorted[count - 1];
  }
  return sorted[below] + (sorted[below + 1] - sorted[below]) * (rank - below);
}

double median(const double* sorted, int count)
{
  return percentile(sorted, count, 0.5);
}

// Puts `value` into the sorted run of `count` values, which grows by one.
void insert_sorted(double* sorted, int& count, double value)
{
  int at = count;
  while (at > 0 && sorted[at - 1] > value)
  {
    sorted[at] = sorted[at - 1];
    --at;
  }
  sorted[at] = value;
  ++count;
}
} // namespace

struct GateLearn::Analysis
{
  explicit Analysis(double sample_rate)
    : frame_length(std::max<int64_t>(1, samples_in(frame_ms, sample_rate))), levels(most_frames), grouped(most_frames),
      sorted(most_frames), tops(most_frames), sums(most_frames + 1)
  {
  }

  void reset()
  {
    count = 0;
    frame_done = 0;
    sum = 0;
    std::fill(grouped.begin(), grouped.end(), 0);
    grouped_count = 0;
    top_count = 0;
    rising = false;
  }

  // The size of the lower group of the split of sorted[0, count) that
  // maximises the between-group variance, each group holding at least
  // `least_lower` and `least_upper` values.
  int split(int values, int least_lower, int least_upper)
  {
    const double* s = sorted.data();
    sums[0] = 0;
    for (int i = 0; i < values; ++i)
    {
      sums[static_cast<size_t>(i) + 1] = sums[static_cast<size_t>(i)] + s[i];
    }
    const double total = sums[static_cast<size_t>(values)];
    int best = least_lower;
    double best_variance = -1;
    for (int lower = least_lower; lower <= values - least_upper; ++lower)
    {
      // A split between equal levels would part what cannot be told apart.
      if (lower < values && s[lower] == s[lower - 1])
      {
        continue;
      }
      const double share = static_cast<double>(lower) / values;
      const double lower_mean = sums[static_cast<size_t>(lower)] / lower;
      const double upper_mean = (total - sums[static_cast<size_t>(lower)]) / (values - lower);
      const double variance = share * (1 - share) * (upper_mean - lower_mean) * (upper_mean - lower_mean);
      if (variance > best_variance)
      {
        best_variance = variance;
        best = lower;
      }
    }
    return best;
  }

  // Whether sorted[0, lower) lies apart from sorted[lower, upper): their
  // middles far enough apart, and the lower group's floor under the upper
  // group's quiet end, which a few quiet frames mixed with louder ones miss.
  bool apart(int lower, int upper) const
  {
    const double* s = sorted.data();
    const int count = upper - lower;
    return median(s + lower, count) - median(s, lower) >= least_apart_db &&
           percentile(s, lower, noise_percentile) < percentile(s + lower, count, wanted_percentile);
  }

  // Splits the frames heard so far; true when the groups are apart and the
  // result is set.
  bool analyse(double hysteresis_db)
  {
    const int values = grouped_count;
    if (values < 2 * least_group)
    {
      return false;
    }
    const double* s = sorted.data();
    int noise = split(values, least_group, least_group);
    // The noise is the lowest group that stands apart from all above it: a
    // small share of pauses under dense speech otherwise drags quiet speech
    // frames into it, and the wanted side of that split may be a few frames.
    for (int descent = 0; descent < deepest_descent && noise > fewest_frames; ++descent)
    {
      const int lower = split(noise, fewest_frames, 1);
      if (!apart(lower, noise))
      {
        break;
      }
      // The first frames of a pause after louder ones: wait for more.
      if (lower < least_group)
      {
        return false;
      }
      noise = lower;
    }
    const int wanted = values - noise;
    const double floor = percentile(s, noise, noise_percentile);
    result.floor_db = std::max(lowest_level_db, floor);
    if (!apart(noise, values))
    {
      return false;
    }

    // The wanted group's quiet end as its events reach it: the frames of a
    // hit's decay lie just above the split and would pull it into the bleed.
    double quiet_wanted = percentile(s + noise, wanted, wanted_percentile);
    const double* top = std::lower_bound(tops.data(), tops.data() + top_count, s[noise]);
    const int events = static_cast<int>(tops.data() + top_count - top);
    if (events >= least_events)
    {
      quiet_wanted = percentile(top, events, wanted_percentile);
    }
    const double margin = std::max(least_margin_db, hysteresis_db + hysteresis_margin_db);
    const double threshold = std::min(floor + margin, quiet_wanted - below_wanted_db);
    result.threshold_db = std::clamp(threshold, GateSettings::lowest_threshold_db, GateSettings::highest_threshold_db);
    result.outcome = LearnOutcome::set;
    return true;
  }

  void group(int frame)
  {
    if (!grouped[static_cast<size_t>(frame)])
    {
      grouped[static_cast<size_t>(frame)] = 1;
      insert_sorted(sorted.data(), grouped_count, levels[static_cast<size_t>(frame)]);
    }
  }

  // Follows each onset to the frame where it culminates.
  void follow_onsets(double level)
  {
    const double before = levels[static_cast<size_t>(count) - 1];
    if (!rising)
    {
      if (level - before >= onset_rise_db)
      {
        rising = true;
        rise_start = before;
        top_frame = count;
      }
      return;
    }
    if (level > levels[static_cast<size_t>(top_frame)])
    {
      top_frame = count;
      return;
    }
    rising = false;
    const double top = levels[static_cast<size_t>(top_frame)];
    if (top - rise_start >= event_rise_db)
    {
      insert_sorted(tops.data(), top_count, top);
      group(top_frame);
    }
  }

  // A frame settles once the two after it are heard.
  void settle(int frame)
  {
    const double level = levels[static_cast<size_t>(frame)];
    const double next = levels[static_cast<size_t>(frame) + 1];
    const double after = levels[static_cast<size_t>(frame) + 2];
    const bool onset = next - level >= onset_rise_db;
    const bool moving = std::abs(after - level) >= 2 * settle_db;
    if (!onset && !moving)
    {
      group(frame);
    }
  }

  void add_frame(double level, double hysteresis_db)
  {
    if (count > 0)
    {
      follow_onsets(level);
    }
    levels[static_cast<size_t>(count++)] = level;
    if (count >= 3)
    {
      settle(count - 3);
    }
    if (count >= least_frames && !analyse(hysteresis_db) && count == most_frames)
    {
      result.outcome = LearnOutcome::no_quiet_passage;
    }
  }

  int64_t frame_length;
  // Each frame's level in the order heard, and whether it is in a group.
  std::vector<double> levels;
  std::vector<unsigned char> grouped;
  // The grouped frames' levels, and the events' culminating levels, sorted.
  std::vector<double> sorted;
  std::vector<double> tops;
  std::vector<double> sums;
  int count = 0;
  int grouped_count = 0;
  int top_count = 0;
  bool rising = false;
  double rise_start = 0;
  int top_frame = 0;
  int64_t frame_done = 0;
  double sum = 0;
  LearnResult result;
};

GateLearn::GateLearn(double sample_rate) : analysis(std::make_unique<Analysis>(sample_rate)) {}

GateLearn::~GateLearn() = default;

void GateLearn::start()
{
  Analysis& a = *analysis;
  a.reset();
  a.result = LearnResult{};
  a.result.outcome = LearnOutcome::listening;
}

bool GateLearn::listening() const
{
  return analysis->result.outcome == LearnOutcome::listening;
}

void GateLearn::listen(const double* const* levels, int channels, int64_t frames, double hysteresis_db)
{
  Analysis& a = *analysis;
  for (int64_t i = 0; i < frames && listening(); ++i)
  {
    double level = levels[0][i];
    for (int c = 1; c < channels; ++c)
    {
      level = std::max(level, levels[c][i]);
    }
    a.sum += std::max(level, lowest_level_db);
    if (++a.frame_done == a.frame_length)
    {
      const double frame_level = a.sum / static_cast<double>(a.frame_length);
      a.sum = 0;
      a.frame_done = 0;
      a.add_frame(frame_level, hysteresis_db);
    }
  }
}

LearnResult GateLearn::take_result()
{
  const LearnResult result = analysis->result;
  if (result.outcome == LearnOutcome::set || result.outcome == LearnOutcome::no_quiet_passage)
  {
    analysis->result = LearnResult{};
  }
  return result;
}

const LearnResult& GateLearn::result() const
{
  return analysis->result;
}

void GateLearn::restore(const LearnResult& kept)
{
  analysis->result = kept;
}
} // namespace Varo
