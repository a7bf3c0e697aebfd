#pragma once

#include "copy_samples.h"
#include "decibels.h"
#include "typed_base_filter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Varo
{
// The level of each channel in dB: Peak follows |x| with an instant rise and
// an exponential fall, RMS smooths the mean square. Linking blends, in dB,
// each channel's level with the loudest one's: (1 - link) * own + link * loudest.
template <typename DataType>
class LevelDetectorFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  enum class Detection
  {
    peak,
    rms
  };

  // The lowest level reported, where digital silence settles.
  static constexpr DataType floor_db = -200;

  explicit LevelDetectorFilter(int channels)
    : Parent(channels, channels), states(static_cast<size_t>(channels))
  {
  }
  ~LevelDetectorFilter() override = default;

  void set_detection(Detection new_detection) { detection = new_detection; }

  // The weight of the previous level in each sample: of the mean square for
  // RMS, of the amplitude for Peak. exp(-1 / (time constant * rate)).
  void set_memory(DataType new_memory)
  {
    if (!(new_memory >= 0 && new_memory < 1))
    {
      throw std::out_of_range("Memory factor must be a positive value less than 1 (so that it doesn't diverge)");
    }
    memory = new_memory;
  }

  void set_link(DataType new_link)
  {
    if (!(new_link >= 0 && new_link <= 1))
    {
      throw std::out_of_range("Link must lie between 0 and 1");
    }
    link = new_link;
  }

  // Back to silence.
  void reset() { std::fill(states.begin(), states.end(), State{}); }

protected:
  void process_samples(int64_t size) override
  {
    const int32_t channels = this->get_output_port_count();
    // Two channels at a time: their recursions then overlap.
    for (int32_t channel = 0; channel < channels; channel += 2)
    {
      const int32_t count = std::min(2, channels - channel);
      const DataType* const* x = &this->input_arrays[channel];
      DataType* const* y = &this->output_arrays[channel];
      State* state = &states[static_cast<size_t>(channel)];
      if (detection == Detection::rms)
      {
        count == 2 ? run_rms<2>(x, y, size, state) : run_rms<1>(x, y, size, state);
      }
      else
      {
        count == 2 ? run_peak<2>(x, y, size, state) : run_peak<1>(x, y, size, state);
      }
    }
    if (channels > 1 && link == 1)
    {
      // Fully linked, every channel's level is the loudest one's: the
      // decibels of the largest power, as the decibels rise with the power.
      DataType* loudest = this->output_arrays[0];
      for (int32_t channel = 1; channel < channels; ++channel)
      {
        const DataType* other = this->output_arrays[channel];
        for (int64_t i = 0; i < size; ++i)
        {
          loudest[i] = loudest[i] < other[i] ? other[i] : loudest[i];
        }
      }
      power_to_decibels(loudest, static_cast<size_t>(size), loudest);
      // One array in place for every channel: what follows can tell.
      for (int32_t channel = 1; channel < channels; ++channel)
      {
        this->output_arrays[channel] = loudest;
      }
      return;
    }
    for (int32_t channel = 0; channel < channels; ++channel)
    {
      power_to_decibels(this->output_arrays[channel], static_cast<size_t>(size), this->output_arrays[channel]);
    }
    if (channels > 1 && link > 0)
    {
      run_link(size);
    }
  }

private:
  // Both detectors keep a power (for Peak the square of the peak), never
  // below the floor, so silence settles there and no state turns denormal.
  static constexpr DataType floor_power = 1e-20;
  // Squares beyond this count as this: no finite input overflows the state.
  static constexpr DataType power_limit = 1e300;

  // The last two levels as powers and the last sample's square: what the
  // two-sample recursions start from, whichever detection ran before.
  struct State
  {
    DataType power = floor_power;
    DataType previous_power = floor_power;
    DataType square = 0;
  };

  // Both recursions are run two samples at a time, y[i] from y[i - 2], so
  // that a sample does not wait for the one before it; `lanes` channels
  // side by side.
  template <int lanes>
  void run_rms(const DataType* const* x, DataType* const* y, int64_t size, State* state) const
  {
    const DataType m = memory;
    const DataType m2 = m * m;
    const DataType fresh = 1 - m;
    // Adding (1 - m) * floor each sample settles silence on the floor without
    // a comparison in the recursion; against any real level it is nothing.
    const DataType offset = fresh * floor_power;
    DataType y1[lanes], y2[lanes], square[lanes], u1[lanes];
    const DataType* in[lanes];
    DataType* out[lanes];
    for (int c = 0; c < lanes; ++c)
    {
      y1[c] = state[c].power;
      y2[c] = state[c].previous_power;
      square[c] = state[c].square;
      u1[c] = fresh * square[c] + offset;
      in[c] = x[c];
      out[c] = y[c];
    }
    for (int64_t i = 0; i < size; ++i)
    {
      for (int c = 0; c < lanes; ++c)
      {
        // y[i] = m y[i - 1] + u[i] = m^2 y[i - 2] + (u[i] + m u[i - 1]).
        square[c] = std::min(in[c][i] * in[c][i], power_limit);
        const DataType u = fresh * square[c] + offset;
        const DataType p = m2 * y2[c] + (u + m * u1[c]);
        y2[c] = y1[c];
        y1[c] = p;
        u1[c] = u;
        out[c][i] = p;
      }
    }
    for (int c = 0; c < lanes; ++c)
    {
      state[c] = {y1[c], y2[c], square[c]};
    }
  }

  template <int lanes>
  void run_peak(const DataType* const* x, DataType* const* y, int64_t size, State* state) const
  {
    // The peak falls by `memory` per sample, its square by the square of it.
    const DataType m = memory * memory;
    const DataType m2 = m * m;
    DataType y1[lanes], y2[lanes], square[lanes], q1[lanes];
    const DataType* in[lanes];
    DataType* out[lanes];
    for (int c = 0; c < lanes; ++c)
    {
      y1[c] = state[c].power;
      y2[c] = state[c].previous_power;
      square[c] = state[c].square;
      q1[c] = std::max(square[c], floor_power);
      in[c] = x[c];
      out[c] = y[c];
    }
    for (int64_t i = 0; i < size; ++i)
    {
      for (int c = 0; c < lanes; ++c)
      {
        // y[i] = max(q[i], m y[i - 1]) = max(q[i], m q[i - 1], m^2 y[i - 2]).
        square[c] = std::min(in[c][i] * in[c][i], power_limit);
        const DataType q = std::max(square[c], floor_power);
        const DataType p = std::max(std::max(q, m * q1[c]), m2 * y2[c]);
        y2[c] = y1[c];
        y1[c] = p;
        q1[c] = q;
        out[c][i] = p;
      }
    }
    for (int c = 0; c < lanes; ++c)
    {
      state[c] = {y1[c], y2[c], square[c]};
    }
  }

  void run_link(int64_t size)
  {
    const int32_t channels = this->get_output_port_count();
    const DataType own = 1 - link;
    const DataType loudest_share = link;
    if (channels == 2)
    {
      // Written out for a pair, the loop vectorises.
      DataType* left = this->output_arrays[0];
      DataType* right = this->output_arrays[1];
      for (int64_t i = 0; i < size; ++i)
      {
        const DataType loudest = left[i] < right[i] ? right[i] : left[i];
        left[i] = own * left[i] + loudest_share * loudest;
        right[i] = own * right[i] + loudest_share * loudest;
      }
      return;
    }
    for (int64_t i = 0; i < size; ++i)
    {
      DataType loudest = this->output_arrays[0][i];
      for (int32_t channel = 1; channel < channels; ++channel)
      {
        loudest = std::max(loudest, this->output_arrays[channel][i]);
      }
      for (int32_t channel = 0; channel < channels; ++channel)
      {
        DataType& level = this->output_arrays[channel][i];
        level = own * level + loudest_share * loudest;
      }
    }
  }

  Detection detection = Detection::rms;
  DataType memory = 0;
  DataType link = 1;
  std::vector<State> states;
};

extern template class LevelDetectorFilter<double>;
} // namespace Varo
