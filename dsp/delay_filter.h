#pragma once

#include "copy_samples.h"
#include "typed_base_filter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Varo
{
// Delays every channel by a whole number of samples, up to a maximum that
// sizes its memory beforehand.
template <typename DataType>
class DelayFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  explicit DelayFilter(int channels) : Parent(channels, channels), rings(static_cast<size_t>(channels)) {}
  ~DelayFilter() override = default;

  // Allocates, and clears the memory.
  void set_max_delay(int64_t samples)
  {
    if (samples < 0)
    {
      throw std::out_of_range("Maximum delay must not be negative");
    }
    for (std::vector<DataType>& ring : rings)
    {
      ring.assign(static_cast<size_t>(samples), DataType(0));
    }
    capacity = samples;
    delay = std::min(delay, capacity);
    write = 0;
  }

  void set_delay(int64_t samples)
  {
    if (samples < 0 || samples > capacity)
    {
      throw std::out_of_range("Delay must lie between 0 and the maximum delay");
    }
    delay = samples;
  }

  // Silence in the memory.
  void reset()
  {
    for (std::vector<DataType>& ring : rings)
    {
      std::fill(ring.begin(), ring.end(), DataType(0));
    }
  }

protected:
  void process_samples(int64_t size) override
  {
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel];
      DataType* y = this->output_arrays[channel];
      DataType* ring = rings[static_cast<size_t>(channel)].data();
      // The first samples come from the memory, which always holds the last
      // `capacity` inputs, oldest first from `write`; the rest from the input.
      const int64_t remembered = std::min(delay, size);
      int64_t read = write - delay;
      if (read < 0)
      {
        read += capacity;
      }
      const int64_t first = std::min(remembered, capacity - read);
      copy_samples(ring + read, first, y);
      copy_samples(ring, remembered - first, y + first);
      copy_samples(x, size - remembered, y + remembered);
      store(ring, x, size);
    }
    if (capacity > 0)
    {
      write = size >= capacity ? 0 : (write + size) % capacity;
    }
  }

private:
  void store(DataType* ring, const DataType* x, int64_t size) const
  {
    if (capacity == 0)
    {
      return;
    }
    if (size >= capacity)
    {
      // Only the last `capacity` inputs stay, laid out from the start.
      copy_samples(x + size - capacity, capacity, ring);
      return;
    }
    const int64_t first = std::min(size, capacity - write);
    copy_samples(x, first, ring + write);
    copy_samples(x + first, size - first, ring);
  }

  int64_t capacity = 0;
  int64_t delay = 0;
  // Where the next input goes.
  int64_t write = 0;
  std::vector<std::vector<DataType>> rings;
};

extern template class DelayFilter<double>;
} // namespace Varo
