#include "tools/varo_render/static_curve.h"

#include "tools/varo_render/effect_rack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo
{
CurveLadder LadderFor(std::optional<double> threshold_db, double longest_ms)
{
  CurveLadder ladder;
  const double threshold = threshold_db.value_or(-40);
  ladder.lowest_db = std::min(-80.0, std::floor((threshold - 40) / 10) * 10);
  ladder.highest_db = 0;
  // Fifteen time constants leave an error far below what a plot shows; the
  // 1 ms floor covers detectors faster than any setting.
  ladder.settle_seconds = 15 * std::max(longest_ms, 1.0) / 1000;
  return ladder;
}

namespace
{
constexpr Vst::int32 kBlock = 512;

std::unique_ptr<EffectRack> FreshRack(const CurveSetup& setup)
{
  const ProcessingSetup processing{setup.sample_rate, kBlock, Vst::kSample64, Vst::kOffline};
  return std::make_unique<EffectRack>(setup.module, processing, setup.channels, setup.sidechain_channels,
                                      setup.settings);
}

long HoldFrames(const CurveSetup& setup, const CurveLadder& ladder)
{
  return std::max<long>(kBlock, std::lround(ladder.settle_seconds * setup.sample_rate));
}

// Feeds a constant at `level_db` for `frames` and answers the last gain.
double HoldLevel(EffectRack& rack, const CurveSetup& setup, double level_db, long frames)
{
  // A constant's power is its square, so its level in dB of power is 20 log10 of it.
  const double amplitude = std::pow(10.0, level_db / 20);
  const auto channels = static_cast<std::size_t>(setup.channels);
  const auto keys = static_cast<std::size_t>(setup.sidechain_channels);
  std::vector<double> input(kBlock * channels, amplitude);
  std::vector<double> key(kBlock * keys, amplitude);
  std::vector<double> output(kBlock * channels);
  double last = 0;
  for (long done = 0; done < frames; done += kBlock)
  {
    const auto length = static_cast<std::size_t>(std::min<long>(kBlock, frames - done));
    rack.Process(std::span<const double>(input.data(), length * channels),
                 std::span<const double>(key.data(), length * keys),
                 std::span<double>(output.data(), length * channels));
    last = output[(length - 1) * channels];
  }
  return last / amplitude;
}

double Level(const CurveLadder& ladder, long step) { return ladder.lowest_db + static_cast<double>(step) * ladder.step_db; }

// The ladder's points from the lowest level up, measured climbing or coming down.
std::vector<CurvePoint> MeasureBranch(const CurveSetup& setup, const CurveLadder& ladder, bool falling,
                                      const std::function<void()>& between)
{
  const std::unique_ptr<EffectRack> rack = FreshRack(setup);
  const long hold_frames = HoldFrames(setup, ladder);
  const auto steps = static_cast<long>(std::floor((ladder.highest_db - ladder.lowest_db) / ladder.step_db + 1e-9));
  std::vector<CurvePoint> points;
  for (long step = 0; step <= steps; ++step)
  {
    const double level_db = Level(ladder, falling ? steps - step : step);
    const double gain = HoldLevel(*rack, setup, level_db, hold_frames);
    points.push_back(
        {level_db, gain > 0 ? level_db + 20 * std::log10(gain) : -std::numeric_limits<double>::infinity()});
    between();
  }
  if (falling)
  {
    std::reverse(points.begin(), points.end());
  }
  return points;
}

// Whether `level_db` comes out silent on an instance of its own, brought to
// it from silence (as climbing) or from the ladder's highest level.
bool Silenced(const CurveSetup& setup, const CurveLadder& ladder, double level_db, bool falling)
{
  const std::unique_ptr<EffectRack> fresh = FreshRack(setup);
  const long hold_frames = HoldFrames(setup, ladder);
  if (falling)
  {
    HoldLevel(*fresh, setup, ladder.highest_db, hold_frames);
  }
  return HoldLevel(*fresh, setup, level_db, hold_frames) == 0;
}

bool Silent(const CurvePoint& point) { return point.output_db == -std::numeric_limits<double>::infinity(); }

// How many steps from the bottom (or the top) are silent on every branch measured.
std::size_t SilentRun(const StaticCurve& curve, bool from_top)
{
  std::size_t run = curve.rising.size();
  for (const std::vector<CurvePoint>* branch : {&curve.rising, &curve.falling})
  {
    if (branch->empty())
    {
      continue;
    }
    std::size_t count = 0;
    while (count < branch->size() && Silent((*branch)[from_top ? branch->size() - 1 - count : count]))
    {
      ++count;
    }
    run = std::min(run, count);
  }
  return run;
}

// The level past which the output is silent both ways, below it or above it.
std::optional<double> SilenceEdge(const CurveSetup& setup, const CurveLadder& ladder, const StaticCurve& curve,
                                  bool above, const std::function<void()>& between)
{
  const std::size_t steps = curve.rising.size();
  const std::size_t run = SilentRun(curve, above);
  if (run == 0 || run == steps)
  {
    return std::nullopt;
  }
  double silent = curve.rising[above ? steps - run : run - 1].input_db;
  double sounding = curve.rising[above ? steps - run - 1 : run].input_db;
  for (int halving = 0; halving < 12; ++halving)
  {
    const double middle = (silent + sounding) / 2;
    const bool both = Silenced(setup, ladder, middle, false) && (!ladder.both_ways || Silenced(setup, ladder, middle, true));
    (both ? silent : sounding) = middle;
    between();
  }
  return sounding;
}
} // namespace

StaticCurve MeasureStaticCurve(const CurveSetup& setup, const CurveLadder& ladder,
                               const std::function<void()>& between)
{
  StaticCurve curve;
  curve.rising = MeasureBranch(setup, ladder, false, between);
  if (ladder.both_ways)
  {
    curve.falling = MeasureBranch(setup, ladder, true, between);
  }
  curve.silent_below_db = SilenceEdge(setup, ladder, curve, false, between);
  curve.silent_above_db = SilenceEdge(setup, ladder, curve, true, between);
  return curve;
}
} // namespace Varo
