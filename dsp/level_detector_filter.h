#pragma once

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
    : Parent(channels, channels), power(static_cast<size_t>(channels), floor_power)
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
  void reset() { std::fill(power.begin(), power.end(), floor_power); }

protected:
  void process_samples(int64_t size) override
  {
    const int32_t channels = this->get_output_port_count();
    for (int32_t channel = 0; channel < channels; ++channel)
    {
      const DataType* x = this->input_arrays[channel];
      DataType* y = this->output_arrays[channel];
      DataType& state = power[static_cast<size_t>(channel)];
      if (detection == Detection::rms)
      {
        run_rms(x, y, size, state);
      }
      else
      {
        run_peak(x, y, size, state);
      }
      power_to_decibels(y, static_cast<size_t>(size), y);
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

  void run_rms(const DataType* x, DataType* y, int64_t size, DataType& state) const
  {
    const DataType m = memory;
    const DataType fresh = 1 - m;
    // Adding (1 - m) * floor each sample settles silence on the floor without
    // a comparison in the recursion; against any real level it is nothing.
    const DataType offset = fresh * floor_power;
    DataType p = state;
    for (int64_t i = 0; i < size; ++i)
    {
      p = (fresh * std::min(x[i] * x[i], power_limit) + offset) + m * p;
      y[i] = p;
    }
    state = p;
  }

  void run_peak(const DataType* x, DataType* y, int64_t size, DataType& state) const
  {
    // The peak falls by `memory` per sample, its square by the square of it.
    const DataType m = memory * memory;
    DataType p = state;
    for (int64_t i = 0; i < size; ++i)
    {
      p = std::max(std::clamp(x[i] * x[i], floor_power, power_limit), m * p);
      y[i] = p;
    }
    state = p;
  }

  void run_link(int64_t size)
  {
    const int32_t channels = this->get_output_port_count();
    const DataType own = 1 - link;
    const DataType loudest_share = link;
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
  std::vector<DataType> power;
};

extern template class LevelDetectorFilter<double>;
} // namespace Varo
