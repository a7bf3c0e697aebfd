#pragma once

#include "dsp/decibel_factors.h"
#include "dsp/sample_tests.h"
#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

  // NaN is ignored.
  void set_mute_level(DataType decibels) { mute_level = std::isnan(decibels) ? mute_level : decibels; }

protected:
  void process_samples(int64_t size) override
  {
    // The first channel's factors are worked out first and applied last:
    // linked channels, whose gains are the same, use them in between.
    const int32_t channels = this->get_output_port_count();
    const DataType* first_gain = this->input_arrays[0];
    DataType* first_factors = this->output_arrays[0];
    const bool first_settled = decibel_factors(first_gain, size, first_factors);
    for (int32_t channel = 1; channel < channels; ++channel)
    {
      const DataType* gain = this->input_arrays[2 * channel];
      const DataType* signal = this->input_arrays[2 * channel + 1];
      DataType* y = this->output_arrays[channel];
      if (same_samples(gain, first_gain, size))
      {
        apply(gain, first_factors, first_settled, signal, size, y);
      }
      else
      {
        const bool settled = decibel_factors(gain, size, y);
        apply(gain, y, settled, signal, size, y);
      }
    }
    apply(first_gain, first_factors, first_settled, this->input_arrays[1], size, first_factors);
  }

private:
  // `y` may be `factors`.
  void apply(const DataType* gain, const DataType* factors, bool settled, const DataType* signal, int64_t size,
             DataType* y) const
  {
    const DataType mute = mute_level;
    if (settled)
    {
      const DataType factor = gain[0] > mute ? factors[0] : DataType(0);
      for (int64_t i = 0; i < size; ++i)
      {
        y[i] = factor * signal[i];
      }
      return;
    }
    for (int64_t i = 0; i < size; ++i)
    {
      y[i] = gain[i] > mute ? factors[i] * signal[i] : DataType(0);
    }
  }

  DataType mute_level = -std::numeric_limits<DataType>::infinity();
};

extern template class ApplyDecibelGainFilter<double>;
} // namespace Varo
