/*
 * Keeps a running power per channel across blocks: the base class carries the last output in front
 * of the new block, and the recursion continues from it.
 */
#pragma once

#include "dsp/typed_base_filter.h"

#include <stdexcept>

namespace Varo
{
// Exponentially weighted average of the squared input, channel by channel.
template <typename DataType>
class PowerFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  // One sample of history makes y[-1] readable at a block's start; it is zero before the first
  // block.
  explicit PowerFilter(int channels) : Parent(channels, channels) { this->output_history = 1; }
  ~PowerFilter() override = default;

  void set_memory(DataType new_memory)
  {
    // Written negated so that NaN, which fails both comparisons, is rejected too.
    if (!(new_memory >= 0 && new_memory < 1))
    {
      throw std::out_of_range("Memory factor must be a positive value less than 1 (so that it doesn't diverge)");
    }
    memory = new_memory;
  }

protected:
  void process_samples(int64_t size) override
  {
    const DataType m = memory;
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel];
      DataType* y = this->output_arrays[channel];
      for (int64_t i = 0; i < size; ++i)
      {
        // With m = 0.9, a steady input of 2 gives 0.4, then 0.76, rising towards 4.
        y[i] = (1 - m) * x[i] * x[i] + m * y[i - 1];
      }
    }
  }

private:
  DataType memory = 0;
};

extern template class PowerFilter<double>;
} // namespace Varo
