#pragma once

#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <vector>

namespace Varo
{
// Source that delivers caller-owned channel arrays, one array and one output
// port per channel, as hosts hand over audio. Each block reads the arrays
// from their start: an output port passes the caller's array on, which must
// stay unchanged until the block's request is done. A channel without an
// array delivers zeros.
template <typename DataType>
class InChannelsFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  explicit InChannelsFilter(int channels) : Parent(0, channels), arrays(static_cast<size_t>(channels), nullptr) {}
  ~InChannelsFilter() override = default;

  // `array` holds at least as many samples as the next block, or is null.
  void attach(int32_t channel, const DataType* array) { arrays[static_cast<size_t>(channel)] = array; }

protected:
  void process_samples(int64_t size) override
  {
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* array = arrays[static_cast<size_t>(channel)];
      if (array != nullptr)
      {
        // No output history is kept, so nothing is read before sample 0.
        this->pass_on(channel, array);
      }
      else
      {
        DataType* output = this->output_arrays[channel];
        std::fill(output, output + size, DataType(0));
      }
    }
  }

private:
  std::vector<const DataType*> arrays;
};

extern template class InChannelsFilter<double>;
} // namespace Varo
