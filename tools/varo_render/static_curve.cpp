#include "tools/varo_render/static_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo
{
CurveLadder LadderFor(double threshold_db, double attack_ms, double release_ms)
{
  CurveLadder ladder;
  ladder.lowest_db = std::min(-80.0, std::floor((threshold_db - 40) / 10) * 10);
  ladder.highest_db = 0;
  // The detector's own time constant is 1 ms; fifteen time constants leave
  // an error far below what a plot shows.
  ladder.settle_seconds = 15 * std::max({attack_ms, release_ms, 1.0}) / 1000;
  return ladder;
}

namespace
{
constexpr Vst::int32 kBlock = 512;

// Feeds a constant at `level_db` for `frames` and answers the last gain.
double HoldLevel(ExpanderInstance& instance, double level_db, long frames)
{
  // A constant's power is its square, so its level in dB of power is 20 log10 of it.
  const double amplitude = std::pow(10.0, level_db / 20);
  std::vector<double> input(kBlock, amplitude);
  std::vector<double> output(kBlock);
  double last = 0;
  for (long done = 0; done < frames; done += kBlock)
  {
    const auto length = static_cast<std::size_t>(std::min<long>(kBlock, frames - done));
    instance.Process(std::span<const double>(input.data(), length), std::span<double>(output.data(), length));
    last = output[length - 1];
  }
  return last / amplitude;
}

bool Silenced(const std::shared_ptr<const Module>& module, const PluginSettings& settings, double sample_rate,
              double level_db)
{
  ExpanderInstance fresh(module, {sample_rate, kBlock, Vst::kSample64, Vst::kOffline}, settings);
  // Twenty time constants of the detector bring the power within 1e-8 of its final value.
  return HoldLevel(fresh, level_db, std::lround(0.02 * sample_rate)) == 0;
}
} // namespace

StaticCurve MeasureStaticCurve(std::shared_ptr<const Module> module, const PluginSettings& settings, double sample_rate,
                               const CurveLadder& ladder)
{
  ExpanderInstance instance(module, {sample_rate, kBlock, Vst::kSample64, Vst::kOffline}, settings);
  const long hold_frames = std::max<long>(kBlock, std::lround(ladder.settle_seconds * sample_rate));
  const auto steps = static_cast<long>(std::floor((ladder.highest_db - ladder.lowest_db) / ladder.step_db + 1e-9));

  StaticCurve curve;
  std::optional<double> silent_step;
  for (long step = 0; step <= steps; ++step)
  {
    const double level_db = ladder.lowest_db + static_cast<double>(step) * ladder.step_db;
    const double gain = HoldLevel(instance, level_db, hold_frames);
    curve.points.push_back(
        {level_db, gain > 0 ? level_db + 20 * std::log10(gain) : -std::numeric_limits<double>::infinity()});
    if (gain <= 0)
    {
      silent_step = level_db;
    }
  }
  if (silent_step && *silent_step < ladder.highest_db)
  {
    double silent = *silent_step;
    double sounding = *silent_step + ladder.step_db;
    for (int halving = 0; halving < 12; ++halving)
    {
      const double middle = (silent + sounding) / 2;
      if (Silenced(module, settings, sample_rate, middle))
      {
        silent = middle;
      }
      else
      {
        sounding = middle;
      }
    }
    curve.silent_below_db = sounding;
  }
  return curve;
}
} // namespace Varo
