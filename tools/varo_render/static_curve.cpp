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

bool Silenced(const CurveSetup& setup, double level_db)
{
  const std::unique_ptr<EffectRack> fresh = FreshRack(setup);
  // Twenty time constants of a 1 ms detector bring the power within 1e-8 of its final value.
  return HoldLevel(*fresh, setup, level_db, std::lround(0.02 * setup.sample_rate)) == 0;
}
} // namespace

StaticCurve MeasureStaticCurve(const CurveSetup& setup, const CurveLadder& ladder,
                               const std::function<void()>& between)
{
  const std::unique_ptr<EffectRack> rack = FreshRack(setup);
  const long hold_frames = std::max<long>(kBlock, std::lround(ladder.settle_seconds * setup.sample_rate));
  const auto steps = static_cast<long>(std::floor((ladder.highest_db - ladder.lowest_db) / ladder.step_db + 1e-9));

  StaticCurve curve;
  std::optional<double> silent_step;
  for (long step = 0; step <= steps; ++step)
  {
    const double level_db = ladder.lowest_db + static_cast<double>(step) * ladder.step_db;
    const double gain = HoldLevel(*rack, setup, level_db, hold_frames);
    curve.points.push_back(
        {level_db, gain > 0 ? level_db + 20 * std::log10(gain) : -std::numeric_limits<double>::infinity()});
    if (gain <= 0)
    {
      silent_step = level_db;
    }
    between();
  }
  if (silent_step && *silent_step < ladder.highest_db)
  {
    double silent = *silent_step;
    double sounding = *silent_step + ladder.step_db;
    for (int halving = 0; halving < 12; ++halving)
    {
      const double middle = (silent + sounding) / 2;
      if (Silenced(setup, middle))
      {
        silent = middle;
      }
      else
      {
        sounding = middle;
      }
      between();
    }
    curve.silent_below_db = sounding;
  }
  return curve;
}
} // namespace Varo
