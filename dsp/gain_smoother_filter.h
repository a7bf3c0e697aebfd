#pragma once

#include "dsp/copy_samples.h"
#include "dsp/exp10_kernel.h"
#include "dsp/log2_kernel.h"
#include "dsp/sample_tests.h"
#include "dsp/time_conversion.h"
#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Varo
{
// Smooths a gain in dB with one pole towards it, with an attack and a
// release weight. The attack moves the linear gain, so that a gate opening
// from any depth is within 3 dB of open after about one attack time and a
// transient is not faded in over several; the release moves the gain in dB,
// so that a fade sounds even. The attack is the gain rising (a gate
// opening) unless the attack falls (a ducker pulling down). Both are time
// constants: after one, 63 % of a step is done. Built `holding`, it has a
// second input per channel (channels + c, as a gain computer's hold output):
// wherever that is not 0 the gain does not release, though it may still
// attack. Once within rounding of its target the gain is the target exactly,
// so an open gate's gain is exactly 1. Linked channels that get the first
// one's gains in its state pass its output on.
template <typename DataType>
class GainSmootherFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  explicit GainSmootherFilter(int channels, bool holding = false)
    : Parent(holding ? 2 * channels : channels, channels), holding(holding),
      states(static_cast<size_t>(channels), offset)
  {
  }
  ~GainSmootherFilter() override = default;

  // In hertz (see usable_sample_rate); the times keep their milliseconds.
  void set_sample_rate(DataType hertz)
  {
    sample_rate = static_cast<DataType>(usable_sample_rate(hertz, sample_rate));
    set_attack(attack_ms);
    set_release(release_ms);
  }

  // In ms, 0 for none; a negative time is none too, and NaN is ignored.
  void set_attack(DataType milliseconds) { attack = to_weight(milliseconds, attack_ms); }
  void set_release(DataType milliseconds) { release = to_weight(milliseconds, release_ms); }
  void set_attack_falls(bool falls) { attack_falls = falls; }

  // Every channel at `decibels`.
  void reset(DataType decibels = 0) { std::fill(states.begin(), states.end(), decibels + offset); }

protected:
  void process_samples(int64_t size) override
  {
    const Weights w{attack, 1 - attack, release, 1 - release, attack_falls};
    const int32_t channels = this->get_output_port_count();
    const DataType first_before = states[0];
    for (int32_t channel = 0; channel < channels; ++channel)
    {
      const DataType* x = this->input_arrays[channel];
      const DataType* hold = holding ? this->input_arrays[channels + channel] : nullptr;
      DataType* y = this->output_arrays[channel];
      DataType s = states[static_cast<size_t>(channel)];
      // Linked channels: the same gains from the same state give the first
      // channel's output.
      if (channel > 0 && s == first_before && same_samples(x, this->input_arrays[0], size) &&
          (!holding || same_samples(hold, this->input_arrays[channels], size)))
      {
        this->pass_on(channel, this->output_arrays[0]);
        states[static_cast<size_t>(channel)] = states[0];
        continue;
      }
      if (size > 0 && settled(s, x, size))
      {
        // The whole block at once, as an open or closed gate gives it.
        fill_samples(y, size, s - offset);
        continue;
      }
      for (int64_t begin = 0; begin < size; begin += chunk)
      {
        const int64_t end = std::min(size, begin + chunk);
        const int64_t count = end - begin;
        if (settled(s, x + begin, count))
        {
          fill_samples(y + begin, count, s - offset);
          continue;
        }
        s = holding ? step<true>(s, x, hold, y, begin, end, w) : step<false>(s, x, hold, y, begin, end, w);
      }
      states[static_cast<size_t>(channel)] = s;
    }
  }

private:
  static constexpr int64_t chunk = 32;

  // The state is kept this far above the gain: a gain settling on 0 dB would
  // otherwise decay through the denormals, and no gain comes near -offset.
  static constexpr DataType offset = 1024;
  // Gains below this are moved linearly as if they were this: far below any
  // audible level, far above where the linear gain would underflow.
  static constexpr DataType lowest_linear_db = -1000;
  // Steps that leave the gain closer than this to its target land on it.
  static constexpr DataType snap_db = 1e-9;
  static constexpr DataType decibels_per_octave = 6.02059991327962390427;

  struct Weights
  {
    DataType attack;
    DataType attack_fresh;
    DataType release;
    DataType release_fresh;
    bool attack_falls;
  };

  // Keeps the time in `time` and answers its weight.
  DataType to_weight(DataType milliseconds, DataType& time) const
  {
    time = static_cast<DataType>(usable_time(milliseconds, time));
    return static_cast<DataType>(moving_weight(time, sample_rate));
  }

  static DataType linear(DataType decibels) { return exp10_kernel(std::max(decibels, lowest_linear_db) / 20); }

  // One step from state `s` (the gain plus the offset) towards `target` (the
  // same), or no step where a hold forbids the release.
  [[gnu::always_inline]] static DataType next(DataType s, DataType target, bool held, const Weights& w)
  {
    const bool attacking = (target < s) == w.attack_falls;
    DataType moved;
    if (attacking)
    {
      const DataType gain = w.attack_fresh * linear(target - offset) + w.attack * linear(s - offset);
      moved = log2_kernel(gain) * decibels_per_octave + offset;
    }
    else if (held)
    {
      return s;
    }
    else
    {
      moved = w.release_fresh * target + w.release * s;
    }
    return std::abs(moved - target) < snap_db ? target : moved;
  }

  template <bool with_hold>
  [[gnu::always_inline]] static DataType step(DataType s, const DataType* x, const DataType* hold, DataType* y,
                                              int64_t begin, int64_t end, const Weights& w)
  {
    int64_t i = begin;
    while (i < end)
    {
      // Releases that neither hold nor land on their target, as a closing
      // gate gives them: the checks leave the run by a branch, so that they
      // stay off the path from one sample's state to the next.
      for (; i < end; ++i)
      {
        const DataType target = x[i] + offset;
        const DataType moved = w.release_fresh * target + w.release * s;
        if ((target < s) == w.attack_falls || (with_hold && hold[i] != 0) || std::abs(moved - target) < snap_db)
        {
          break;
        }
        s = moved;
        y[i] = s - offset;
      }
      // Attacks that do not land, as an opening gate gives them: the same
      // way out, and a target that stays is converted once. Each step goes
      // back to the gain from the state in dB, whose grid absorbs what a
      // setting an ulp away changes.
      DataType converted = std::numeric_limits<DataType>::quiet_NaN();
      DataType target_gain = 0;
      for (; i < end; ++i)
      {
        const DataType target = x[i] + offset;
        if ((target < s) != w.attack_falls)
        {
          break;
        }
        if (target != converted)
        {
          target_gain = linear(target - offset);
          converted = target;
        }
        const DataType gain = w.attack_fresh * target_gain + w.attack * linear(s - offset);
        const DataType moved = log2_kernel(gain) * decibels_per_octave + offset;
        if (std::abs(moved - target) < snap_db)
        {
          break;
        }
        s = moved;
        y[i] = s - offset;
      }
      if (i == end)
      {
        break;
      }
      s = next(s, x[i] + offset, with_hold && hold[i] != 0, w);
      y[i] = s - offset;
      ++i;
    }
    return s;
  }

  // Whether the state stands on targets that do not move: steps towards a
  // target already reached land on it again.
  static bool settled(DataType s, const DataType* x, int64_t count)
  {
    return s == x[0] + offset && all_equal(x + 1, count - 1, x[0]);
  }

  bool holding;
  bool attack_falls = false;
  DataType sample_rate = 44100;
  DataType attack_ms = 0;
  DataType release_ms = 0;
  // The weights of the two times.
  DataType attack = 0;
  DataType release = 0;
  std::vector<DataType> states;
};

extern template class GainSmootherFilter<double>;
} // namespace Varo
