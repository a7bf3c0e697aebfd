#pragma once

#include "decibels.h"
#include "typed_base_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Varo
{
// Multiplies the signal on input 2c + 1 by the gain in dB on input 2c into
// output c. Gains at or below the mute level give exact zeros.
template <typename DataType>
class ApplyDecibelGainFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  explicit ApplyDecibelGainFilter(int channels) : Parent(2 * channels, channels) {}
  ~ApplyDecibelGainFilter() override = default;

  void set_mute_level(DataType decibels)
  {
    if (std::isnan(decibels))
    {
      throw std::out_of_range("Mute level must be a level");
    }
    mute_level = decibels;
  }

protected:
  void process_samples(int64_t size) override
  {
    const DataType mute = mute_level;
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* gain = this->input_arrays[2 * channel];
      const DataType* signal = this->input_arrays[2 * channel + 1];
      DataType* y = this->output_arrays[channel];
      if (size > 0 && std::all_of(gain + 1, gain + size, [first = gain[0]](DataType g) { return g == first; }))
      {
        // A settled gain, as an open or closed gate gives most of the time:
        // one conversion serves the block, with the same result.
        DataType factor = gain[0];
        decibels_to_gains(&factor, 1, &factor);
        factor = gain[0] > mute ? factor : DataType(0);
        for (int64_t i = 0; i < size; ++i)
        {
          y[i] = factor * signal[i];
        }
        continue;
      }
      decibels_to_gains(gain, static_cast<size_t>(size), y);
      for (int64_t i = 0; i < size; ++i)
      {
        y[i] = gain[i] > mute ? y[i] * signal[i] : DataType(0);
      }
    }
  }

private:
  DataType mute_level = -std::numeric_limits<DataType>::infinity();
};

extern template class ApplyDecibelGainFilter<double>;
} // namespace Varo
