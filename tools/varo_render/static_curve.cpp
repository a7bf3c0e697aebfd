#include "tools/varo_render/static_curve.h"

#include "tools/varo_render/effect_rack.h"
#include "tools/varo_render/text_case.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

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

double ProbeFrequency(const std::vector<SettingInEffect>& settings, double sample_rate)
{
  std::optional<double> high_pass;
  double low_pass = 0.45 * sample_rate;
  for (const SettingInEffect& setting : settings)
  {
    const std::string title = AsciiLowercase(setting.title);
    if (setting.units != "Hz" || SameWord(setting.text, "Off") || !std::isfinite(setting.plain))
    {
      continue;
    }
    if (title.find("high-pass") != std::string::npos)
    {
      high_pass = setting.plain;
    }
    else if (title.find("low-pass") != std::string::npos)
    {
      low_pass = std::min(low_pass, setting.plain);
    }
  }
  if (!high_pass)
  {
    return 0;
  }
  // Midway between the cutoffs on a log scale, a whole number of samples a period.
  const double middle = std::sqrt(*high_pass * std::max(low_pass, *high_pass));
  return sample_rate / std::max(2.0, std::round(sample_rate / middle));
}

namespace
{
constexpr Vst::int32 block_size = 512;

std::unique_ptr<EffectRack> FreshRack(const CurveSetup& setup)
{
  const ProcessingSetup processing{setup.sample_rate, block_size, Vst::kSample64, Vst::kOffline};
  return std::make_unique<EffectRack>(setup.module, processing, setup.channels, setup.sidechain_channels,
                                      setup.settings);
}

long HoldFrames(const CurveSetup& setup, const CurveLadder& ladder)
{
  return std::max<long>(block_size, std::lround(ladder.settle_seconds * setup.sample_rate));
}

// A fresh instance fed a steady signal at one level after another: a
// constant, or a tone of a whole number of samples a period, the same on
// every channel and on the sidechain.
class Probe
{
public:
  explicit Probe(const CurveSetup& setup)
    : rack(FreshRack(setup)), channels(static_cast<std::size_t>(setup.channels)),
      keys(static_cast<std::size_t>(setup.sidechain_channels)), input(block_size * channels), key(block_size * keys),
      output(block_size * channels)
  {
    if (setup.tone_hz > 0)
    {
      const long period = std::max<long>(2, std::lround(setup.sample_rate / setup.tone_hz));
      for (long sample = 0; sample < period; ++sample)
      {
        wave.push_back(std::sin(2 * std::numbers::pi * static_cast<double>(sample) / static_cast<double>(period)));
      }
      // Whole periods over about 10 ms.
      measured = period * std::max<long>(1, std::lround(0.01 * setup.sample_rate / static_cast<double>(period)));
    }
  }

  // Holds `level_db` for `frames` and answers the gain: of the last sample
  // over the constant, or of the power over the tone's last periods.
  double Hold(double level_db, long frames)
  {
    // A constant's power is its square, so its level in dB of power is 20
    // log10 of it; a tone's peak stands 3 dB above its power.
    const double level = std::pow(10.0, level_db / 20);
    const double peak = wave.empty() ? level : level * std::numbers::sqrt2;
    const long from = frames - std::min(frames, wave.empty() ? 1 : measured);
    double in_power = 0;
    double out_power = 0;
    double last = 0;
    for (long done = 0; done < frames; done += block_size)
    {
      const auto length = static_cast<std::size_t>(std::min<long>(block_size, frames - done));
      for (std::size_t frame = 0; frame < length; ++frame)
      {
        const double sample = wave.empty() ? peak : peak * wave[static_cast<std::size_t>(phase++ % wave.size())];
        std::fill_n(input.begin() + static_cast<std::ptrdiff_t>(frame * channels), channels, sample);
        std::fill_n(key.begin() + static_cast<std::ptrdiff_t>(frame * keys), keys, sample);
      }
      rack->Process(std::span<const double>(input.data(), length * channels),
                    std::span<const double>(key.data(), length * keys),
                    std::span<double>(output.data(), length * channels));
      for (std::size_t frame = 0; frame < length; ++frame)
      {
        if (done + static_cast<long>(frame) >= from)
        {
          in_power += input[frame * channels] * input[frame * channels];
          out_power += output[frame * channels] * output[frame * channels];
        }
      }
      last = output[(length - 1) * channels];
    }
    if (wave.empty())
    {
      return last / level;
    }
    return in_power > 0 ? std::sqrt(out_power / in_power) : 0;
  }

private:
  std::unique_ptr<EffectRack> rack;
  std::size_t channels;
  std::size_t keys;
  std::vector<double> input;
  std::vector<double> key;
  std::vector<double> output;
  // One period of the tone; empty for a constant.
  std::vector<double> wave;
  long measured = 1;
  std::size_t phase = 0;
};

double Level(const CurveLadder& ladder, long step)
{
  return ladder.lowest_db + static_cast<double>(step) * ladder.step_db;
}

// The ladder's points from the lowest level up, measured climbing or coming down.
std::vector<CurvePoint> MeasureBranch(const CurveSetup& setup, const CurveLadder& ladder, bool falling,
                                      const std::function<void()>& between)
{
  Probe probe(setup);
  const long hold_frames = HoldFrames(setup, ladder);
  const auto steps = static_cast<long>(std::floor((ladder.highest_db - ladder.lowest_db) / ladder.step_db + 1e-9));
  std::vector<CurvePoint> points;
  for (long step = 0; step <= steps; ++step)
  {
    const double level_db = Level(ladder, falling ? steps - step : step);
    const double gain = probe.Hold(level_db, hold_frames);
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
  Probe probe(setup);
  const long hold_frames = HoldFrames(setup, ladder);
  if (falling)
  {
    probe.Hold(ladder.highest_db, hold_frames);
  }
  return probe.Hold(level_db, hold_frames) == 0;
}

bool Silent(const CurvePoint& point)
{
  return point.output_db == -std::numeric_limits<double>::infinity();
}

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
    const bool both =
      Silenced(setup, ladder, middle, false) && (!ladder.both_ways || Silenced(setup, ladder, middle, true));
    (both ? silent : sounding) = middle;
    between();
  }
  return sounding;
}
} // namespace

StaticCurve MeasureStaticCurve(const CurveSetup& setup, const CurveLadder& ladder, const std::function<void()>& between)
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
