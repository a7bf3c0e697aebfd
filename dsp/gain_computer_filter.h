#pragma once

#include "dsp/clamped_setting.h"
#include "dsp/copy_samples.h"
#include "dsp/gate_curve.h"
#include "dsp/sample_tests.h"
#include "dsp/time_conversion.h"
#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Varo
{
// The gain of a gate or a ducker in dB from its detector level, with
// hysteresis and hold (the curve itself is GateCurve's). Each channel
// engages when its level L reaches the threshold T; while engaged the
// threshold in force is T - H, and once L falls below T - H it holds for the
// hold time, its gain output staying at the last gain it had, before it lets
// go, unless L comes back first; idle, the threshold in force is T again. A
// gate is open while engaged, a ducker pulls down. Output c is channel c's
// gain; output channels + c is 1 on the samples it holds and 0 elsewhere, so
// that a smoother can keep from releasing there. Linked channels that see
// the first one's levels in its state pass its outputs on. Settings are
// clamped to what the curve can take, NaN is ignored, and none throws.
template <typename DataType>
class GainComputerFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  enum class Mode
  {
    gate,
    duck
  };
  // Where a channel's gain is headed: open towards 0 dB, closed towards the
  // range. A ducker pulling down is closed.
  enum class State
  {
    closed,
    hold,
    open
  };

  explicit GainComputerFilter(int channels) : Parent(channels, 2 * channels), gates(static_cast<size_t>(channels)) {}
  ~GainComputerFilter() override = default;

  // Levels and gains beyond this many dB are as far as any signal goes.
  static constexpr DataType largest_db = 1e6;

  // In hertz (see usable_sample_rate); the hold keeps its milliseconds.
  void set_sample_rate(DataType hertz)
  {
    sample_rate = static_cast<DataType>(usable_sample_rate(hertz, sample_rate));
    set_hold(hold_ms);
  }

  void set_threshold(DataType decibels)
  {
    threshold = clamped_setting(decibels, -largest_db, largest_db, threshold);
    settings_due = true;
  }
  void set_ratio(DataType new_ratio)
  {
    ratio = clamped_setting(new_ratio, DataType(1), largest_db, ratio);
    settings_due = true;
  }
  void set_knee(DataType decibels)
  {
    knee = clamped_setting(decibels, DataType(0), largest_db, knee);
    settings_due = true;
  }
  void set_range(DataType decibels)
  {
    range = clamped_setting(decibels, -largest_db, DataType(0), range);
    settings_due = true;
  }
  void set_hysteresis(DataType decibels)
  {
    hysteresis = clamped_setting(decibels, DataType(0), largest_db, hysteresis);
    settings_due = true;
  }
  // In ms, to the nearest sample.
  void set_hold(DataType milliseconds)
  {
    hold_ms = static_cast<DataType>(usable_time(milliseconds, hold_ms));
    hold = std::max<int64_t>(0, samples_in(hold_ms, sample_rate));
  }
  void set_mode(Mode new_mode)
  {
    mode = new_mode;
    settings_due = true;
  }

  State state(int32_t channel) const
  {
    const Gate& gate = gates[static_cast<size_t>(channel)];
    if (gate.phase == Phase::hold)
    {
      return State::hold;
    }
    return (gate.phase == Phase::engaged) == (mode == Mode::gate) ? State::open : State::closed;
  }

  // Every channel idle, nothing held.
  void reset() { std::fill(gates.begin(), gates.end(), Gate{}); }

protected:
  void process_samples(int64_t size) override
  {
    // Worked out when a setting changes, not every block: the curve's
    // depth takes a square root and divisions.
    if (settings_due)
    {
      settings = make_settings();
      settings_due = false;
    }
    const int32_t channels = this->get_input_port_count();
    for (int32_t channel = 0; channel < channels; ++channel)
    {
      Gate& gate = gates[static_cast<size_t>(channel)];
      // Linked channels see the same levels: what the first one computed
      // from the same levels and the same state is theirs too.
      if (channel > 0 && gate == before_block && same_samples(this->input_arrays[channel], this->input_arrays[0], size))
      {
        this->pass_on(channel, this->output_arrays[0]);
        this->pass_on(channels + channel, this->output_arrays[channels]);
        gate = after_block;
        continue;
      }
      if (channel == 0)
      {
        before_block = gate;
      }
      run(settings, this->input_arrays[channel], this->output_arrays[channel], this->output_arrays[channels + channel],
          size, gate);
      if (channel == 0)
      {
        after_block = gate;
      }
    }
  }

private:
  enum class Phase
  {
    idle,
    engaged,
    hold
  };

  struct Gate
  {
    Phase phase = Phase::idle;
    // Samples still to hold.
    int64_t remaining = 0;
    DataType held = 0;
    // The gain of the channel's last sample.
    DataType last = 0;
    bool operator==(const Gate&) const = default;
  };

  // The block's constants.
  struct Settings
  {
    GateCurve<DataType> curve;
    DataType engage_level;
    DataType release_level;
    // The curve's depth_to_range.
    DataType depth;
  };

  Settings make_settings() const
  {
    const GateCurve<DataType> curve(ratio, knee, range, mode == Mode::duck);
    return {curve, threshold, threshold - hysteresis, curve.depth_to_range()};
  }

  // The curve at threshold `at` over [begin, end). Runs that lie wholly on a
  // flat part, as a gate shut or a ducker pulled right down gives them, are
  // filled; the bounds keep a margin from where the curve leaves the flat
  // part, so that no rounding in the loop could have given another value.
  static void run_curve(const Settings& s, DataType at, const DataType* x, DataType* y, int64_t begin, int64_t end)
  {
    const GateCurve<DataType>& curve = s.curve;
    const int64_t count = end - begin;
    constexpr DataType margin = 1e-6;
    const bool duck = curve.ducking();
    const DataType depth = s.depth;
    if (count > 0 && std::isfinite(depth))
    {
      const DataType* run = x + begin;
      if (duck ? none_below(run, count, at + depth + margin) : all_below(run, count, at - depth - margin))
      {
        fill_samples(y + begin, end - begin, curve.floor());
        return;
      }
    }
    for (int64_t i = begin; i < end; ++i)
    {
      y[i] = curve.gain(x[i], at);
    }
  }

  // The first index from `begin` whose level is not (when `at_or_above`)
  // or is at or above `level`, or `end`. Levels are searched a stretch at a
  // time, which vectorises, and the stretch holding the change sample by
  // sample.
  static int64_t find_change(const DataType* x, int64_t begin, int64_t end, DataType level, bool at_or_above)
  {
    constexpr int64_t stretch = 64;
    int64_t j = begin;
    while (j < end)
    {
      const int64_t count = std::min(stretch, end - j);
      if (!(at_or_above ? none_below(x + j, count, level) : all_below(x + j, count, level)))
      {
        break;
      }
      j += count;
    }
    while (j < end && (x[j] >= level) == at_or_above)
    {
      ++j;
    }
    return j;
  }

  // The state machine runs from one change of phase to the next, and the
  // curve over each run between. On the open side of the threshold in force
  // the curve is 0 dB, so an idle ducker and an engaged gate need no curve.
  void run(const Settings& s, const DataType* x, DataType* y, DataType* holding, int64_t size, Gate& gate) const
  {
    const bool duck = mode == Mode::duck;
    int64_t i = 0;
    while (i < size)
    {
      int64_t j = i;
      const bool held = gate.phase == Phase::hold;
      if (gate.phase == Phase::idle)
      {
        j = find_change(x, i, size, s.engage_level, false);
        if (duck)
        {
          fill_samples(y + i, j - i, DataType(0));
        }
        else
        {
          run_curve(s, s.engage_level, x, y, i, j);
        }
        if (j < size)
        {
          gate.phase = Phase::engaged;
        }
      }
      else if (gate.phase == Phase::engaged)
      {
        j = find_change(x, i, size, s.release_level, true);
        if (duck)
        {
          run_curve(s, s.release_level, x, y, i, j);
        }
        else
        {
          fill_samples(y + i, j - i, DataType(0));
        }
        if (j > i)
        {
          gate.last = y[j - 1];
        }
        if (j < size)
        {
          gate.phase = hold > 0 ? Phase::hold : Phase::idle;
          gate.remaining = hold;
          gate.held = gate.last;
        }
      }
      else
      {
        const int64_t end = std::min(size, i + gate.remaining);
        j = find_change(x, i, end, s.release_level, false);
        fill_samples(y + i, j - i, gate.held);
        gate.remaining -= j - i;
        if (gate.remaining == 0)
        {
          gate.phase = Phase::idle;
        }
        else if (j < size)
        {
          gate.phase = Phase::engaged;
        }
      }
      fill_samples(holding + i, j - i, held ? DataType(1) : DataType(0));
      if (j > i)
      {
        gate.last = y[j - 1];
      }
      i = j;
    }
  }

  DataType sample_rate = 44100;
  DataType threshold = -40;
  DataType ratio = 1;
  DataType knee = 0;
  DataType range = -40;
  DataType hysteresis = 0;
  DataType hold_ms = 0;
  // In samples.
  int64_t hold = 0;
  Mode mode = Mode::gate;
  std::vector<Gate> gates;
  // The first channel's state before and after the block being processed.
  Gate before_block;
  Gate after_block;
  // The block's constants, as the settings above last stood.
  Settings settings = make_settings();
  bool settings_due = false;
};

extern template class GainComputerFilter<double>;
} // namespace Varo
