#pragma once

#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <cstdint>

namespace Varo
{
// Sink that writes what arrives on its input ports into a caller-owned array,
// one port per channel. It never writes past the array's frames.
template <typename DataType>
class OutPointerFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  // `rows` and `row_length` describe the array in memory order: channels and
  // frames when planar, frames and channels when interleaved.
  OutPointerFilter(DataType* array, int32_t rows, int64_t row_length, bool interleaved)
    : Parent(interleaved ? static_cast<int32_t>(row_length) : rows, 0), array(array),
      frames(interleaved ? rows : row_length), channels(interleaved ? static_cast<int32_t>(row_length) : rows),
      interleaved(interleaved)
  {
  }
  ~OutPointerFilter() override = default;

  void attach(DataType* new_array, int64_t new_frames)
  {
    array = new_array;
    frames = new_frames;
    position = 0;
  }

protected:
  void process_samples(int64_t size) override
  {
    const int64_t count = std::min(std::max<int64_t>(frames - position, 0), size);
    for (int32_t channel = 0; channel < channels; ++channel)
    {
      const DataType* input = this->input_arrays[channel];
      if (!interleaved && count > 0)
      {
        std::copy_n(input, count, array + channel * frames + position);
      }
      else if (interleaved)
      {
        for (int64_t i = 0; i < count; ++i)
        {
          array[(position + i) * channels + channel] = input[i];
        }
      }
    }
    position += size;
  }

private:
  int64_t position = 0;
  DataType* array;
  int64_t frames;
  int32_t channels;
  bool interleaved;
};

extern template class OutPointerFilter<double>;
} // namespace Varo
