/*
 * Computes an elementwise product for each output channel, handing the loop as a lambda to
 * on_code_path. BaseFilter runs it once inputs are gathered and outputs advanced for the block.
 */
#pragma once

#include "dsp/code_path.h"
#include "dsp/typed_base_filter.h"

namespace Varo
{
// Multiplies input 2c by input 2c + 1 into output c.
template <typename DataType>
class ApplyGainFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  explicit ApplyGainFilter(int channels) : Parent(2 * channels, channels) { this->output_history = 1; }
  ~ApplyGainFilter() override = default;

protected:
  void process_samples(int64_t size) override
  {
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const auto apply =
        [](const DataType* gain, const DataType* signal, DataType* y, int64_t size) __attribute__((always_inline))
      {
        for (int64_t i = 0; i < size; ++i)
        {
          y[i] = gain[i] * signal[i];
        }
      };
      // Channel 1, for example, multiplies inputs 2 and 3, so the input count must stay at least
      // twice the output count.
      on_code_path(apply, this->input_arrays[2 * channel], this->input_arrays[2 * channel + 1],
                   this->output_arrays[channel], size);
    }
  }
};

extern template class ApplyGainFilter<double>;
} // namespace Varo
