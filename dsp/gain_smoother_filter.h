#pragma once

#include "typed_base_filter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Varo
{
// Smooths a gain in dB with one pole towards it: the attack weight while the
// gain rises, the release weight while it falls. A weight w at rate fs is a
// time constant of -1 / (fs ln w): after one, 63 % of a step is done.
template <typename DataType>
class GainSmootherFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  explicit GainSmootherFilter(int channels)
    : Parent(channels, channels), states(static_cast<size_t>(channels), offset)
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
    const DataType rising = attack;
    const DataType falling = release;
    const DataType rising_fresh = 1 - rising;
    const DataType falling_fresh = 1 - falling;
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel];
      DataType* y = this->output_arrays[channel];
      DataType s = states[static_cast<size_t>(channel)];
      for (int64_t begin = 0; begin < size; begin += chunk)
      {
        const int64_t end = std::min(size, begin + chunk);
        if (settled(s, x + begin, end - begin, rising, rising_fresh, falling, falling_fresh))
        {
          // The same output the recursion would give, without its latency.
          std::fill(y + begin, y + end, s - offset);
          continue;
        }
        for (int64_t i = begin; i < end; ++i)
        {
          const DataType target = x[i] + offset;
          // Both candidates, then the choice: the comparison runs beside the
          // arithmetic rather than before it.
          const DataType up = rising_fresh * target + rising * s;
          const DataType down = falling_fresh * target + falling * s;
          s = s > target ? down : up;
          y[i] = s - offset;
        }
      }
      states[static_cast<size_t>(channel)] = s;
    }
  }

private:
  static constexpr int64_t chunk = 32;

  // Whether the state stays exactly where it is over these targets: all
  // the same, and the state a fixed point of the step towards them. An open
  // or closed gate spends most of its time so.
  static bool settled(DataType s, const DataType* x, int64_t count, DataType rising, DataType rising_fresh,
                      DataType falling, DataType falling_fresh)
  {
    const DataType first = x[0];
    bool same = true;
    for (int64_t i = 1; i < count; ++i)
    {
      same &= x[i] == first;
    }
    const DataType target = first + offset;
    const DataType next = s > target ? falling_fresh * target + falling * s : rising_fresh * target + rising * s;
    return same && next == s;
  }

  // The state is kept this far above the gain: a gain settling on 0 dB would
  // otherwise decay through the denormals, and no gain comes near -offset.
  static constexpr DataType offset = 1024;

  DataType attack = 0;
  DataType release = 0;
  std::vector<DataType> states;
};

extern template class GainSmootherFilter<double>;
} // namespace Varo
