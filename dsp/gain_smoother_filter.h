#pragma once

#include "copy_samples.h"
#include "sample_tests.h"
#include "typed_base_filter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Varo
{
// Smooths a gain in dB with one pole towards it: the attack weight while the
// gain rises, the release weight while it falls. A weight w at rate fs is a
// time constant of -1 / (fs ln w): after one, 63 % of a step is done. Built
// `holding`, it has a second input per channel (channels + c, as a gain
// computer's hold output): wherever that is not 0 the gain stays where it is.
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

  void set_attack(DataType weight)
  {
    if (!(weight >= 0 && weight < 1))
    {
      throw std::out_of_range("Attack weight must lie between 0 and 1");
    }
    attack = weight;
  }

  void set_release(DataType weight)
  {
    if (!(weight >= 0 && weight < 1))
    {
      throw std::out_of_range("Release weight must lie between 0 and 1");
    }
    release = weight;
  }

  // Every channel at `decibels`.
  void reset(DataType decibels = 0) { std::fill(states.begin(), states.end(), decibels + offset); }

protected:
  void process_samples(int64_t size) override
  {
    const Weights w{attack, 1 - attack, release, 1 - release};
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
        // In place: nothing is copied, and what follows can tell.
        this->output_arrays[channel] = this->output_arrays[0];
        states[static_cast<size_t>(channel)] = states[0];
        continue;
      }
      if (size > 0 && settled(s, x, size, w))
      {
        // The whole block at once, as an open or closed gate gives it.
        std::fill(y, y + size, s - offset);
        continue;
      }
      for (int64_t begin = 0; begin < size; begin += chunk)
      {
        const int64_t end = std::min(size, begin + chunk);
        const int64_t count = end - begin;
        // Settled, or held throughout: the same output the recursion would
        // give, without its latency.
        if (settled(s, x + begin, count, w) || (holding && all_equal(hold + begin, count, DataType(1))))
        {
          std::fill(y + begin, y + end, s - offset);
          continue;
        }
        s = holding ? step<true>(s, x, hold, y, begin, end, w) : step<false>(s, x, hold, y, begin, end, w);
      }
      states[static_cast<size_t>(channel)] = s;
    }
  }

private:
  static constexpr int64_t chunk = 32;

  struct Weights
  {
    DataType rising;
    DataType rising_fresh;
    DataType falling;
    DataType falling_fresh;
  };

  template <bool with_hold>
  [[gnu::always_inline]] static DataType step(DataType s, const DataType* x, const DataType* hold, DataType* y,
                                              int64_t begin, int64_t end, const Weights& w)
  {
    for (int64_t i = begin; i < end; ++i)
    {
      const DataType target = x[i] + offset;
      // Both candidates, then the choice: the comparison runs beside the
      // arithmetic rather than before it.
      const DataType up = w.rising_fresh * target + w.rising * s;
      const DataType down = w.falling_fresh * target + w.falling * s;
      const DataType moved = s > target ? down : up;
      if constexpr (with_hold)
      {
        s = hold[i] != 0 ? s : moved;
      }
      else
      {
        s = moved;
      }
      y[i] = s - offset;
    }
    return s;
  }

  // Whether the state stays exactly where it is over these targets: all
  // the same, and the state a fixed point of the step towards them. An open
  // or closed gate spends most of its time so.
  static bool settled(DataType s, const DataType* x, int64_t count, const Weights& w)
  {
    const DataType target = x[0] + offset;
    const DataType next =
      s > target ? w.falling_fresh * target + w.falling * s : w.rising_fresh * target + w.rising * s;
    return next == s && all_equal(x + 1, count - 1, x[0]);
  }

  // The state is kept this far above the gain: a gain settling on 0 dB would
  // otherwise decay through the denormals, and no gain comes near -offset.
  static constexpr DataType offset = 1024;

  bool holding;
  DataType attack = 0;
  DataType release = 0;
  std::vector<DataType> states;
};

extern template class GainSmootherFilter<double>;
} // namespace Varo
