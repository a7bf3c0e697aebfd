#pragma once

#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <cstdint>

namespace Varo
{
// Source that delivers a caller-owned array, one output port per channel. Once
// the array is exhausted it delivers zeros until the next attach.
template <typename DataType>
class InPointerFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  // `rows` and `row_length` describe the array in memory order: channels and
  // frames when planar, frames and channels when interleaved.
  InPointerFilter(const DataType* array, int32_t rows, int64_t row_length, bool interleaved)
    : Parent(0, interleaved ? static_cast<int32_t>(row_length) : rows), array(array),
      frames(interleaved ? rows : row_length), channels(interleaved ? static_cast<int32_t>(row_length) : rows),
      interleaved(interleaved)
  {
  }
  ~InPointerFilter() override = default;

  void attach(const DataType* new_array, int64_t new_frames)
  {
    array = new_array;
    frames = new_frames;
    position = 0;
  }

protected:
  void process_samples(int64_t size) override
  {
    const int64_t available = std::max<int64_t>(frames - position, 0);
    if (!interleaved)
    {
      const int64_t count = std::min(available, size);
      for (int32_t channel = 0; channel < channels; ++channel)
      {
        const DataType* row = array + channel * frames + position;
        if (count == size && this->get_output_history() == 0)
        {
          // The whole block lies in the array, and no reader looks before
          // it: readers get the array itself.
          this->pass_on(channel, row);
          continue;
        }
        DataType* output = this->output_arrays[channel];
        if (count > 0)
        {
          std::copy_n(row, count, output);
        }
        std::fill(output + count, output + size, DataType(0));
      }
    }
    else
    {
      for (int64_t i = 0; i < size; ++i)
      {
        if (i >= available)
        {
          for (int32_t channel = 0; channel < channels; ++channel)
          {
            std::fill(this->output_arrays[channel] + i, this->output_arrays[channel] + size, DataType(0));
          }
          break;
        }
        for (int32_t channel = 0; channel < channels; ++channel)
        {
          this->output_arrays[channel][i] = array[(position + i) * channels + channel];
        }
      }
    }
    position += size;
  }

private:
  int64_t position = 0;
  const DataType* array;
  int64_t frames;
  int32_t channels;
  bool interleaved;
};

extern template class InPointerFilter<double>;
} // namespace Varo
