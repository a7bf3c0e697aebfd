#pragma once

#include "dsp/copy_samples.h"
#include "dsp/time_conversion.h"
#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <vector>

namespace Varo
{
// Delays every channel by a time rounded to the nearest sample, up to a
// maximum that sizes its memory beforehand. Each channel's memory is a line
// that every block is written onto once, after the inputs before it: the
// delayed block is then a stretch of that line, which the output passes on.
// When the line is used up, its last inputs move back to its start, once in
// many blocks. A delay beyond the maximum is the maximum, and NaN is ignored.
template <typename DataType>
class DelayFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  explicit DelayFilter(int channels) : Parent(channels, channels), lines(static_cast<size_t>(channels)) {}
  ~DelayFilter() override = default;

  // In hertz (see usable_sample_rate). Allocates, and clears the memory, as
  // a new maximum does: both times keep their milliseconds.
  void set_sample_rate(DataType hertz)
  {
    sample_rate = static_cast<DataType>(usable_sample_rate(hertz, sample_rate));
    set_max_delay(max_delay_ms);
  }

  // In ms. Allocates, and clears the memory.
  void set_max_delay(DataType milliseconds)
  {
    max_delay_ms = static_cast<DataType>(usable_time(milliseconds, max_delay_ms));
    capacity = samples_in(max_delay_ms, sample_rate);
    length = 0;
    make_room(room);
    set_delay(delay_ms);
  }

  // In ms, from 0 to the maximum.
  void set_delay(DataType milliseconds)
  {
    delay_ms = static_cast<DataType>(usable_time(milliseconds, delay_ms));
    delay = std::min(samples_in(delay_ms, sample_rate), capacity);
  }

  // Silence in the memory.
  void reset()
  {
    for (std::vector<DataType>& line : lines)
    {
      std::fill(line.begin(), line.end(), DataType(0));
    }
    write = capacity;
  }

protected:
  void reserve_buffers(int64_t input_size, int64_t size) override
  {
    Parent::reserve_buffers(input_size, size);
    make_room(size);
  }

  void process_samples(int64_t size) override
  {
    // Only a block larger than any reserved for allocates here.
    make_room(size);
    if (write + size > length)
    {
      // The last `capacity` inputs back to the start; the source lies after
      // the destination, so a forward copy is safe.
      for (std::vector<DataType>& line : lines)
      {
        copy_samples(line.data() + write - capacity, capacity, line.data());
      }
      write = capacity;
    }
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      DataType* line = lines[static_cast<size_t>(channel)].data();
      copy_samples(this->input_arrays[channel], size, line + write);
      // No output history is kept, so nothing is read before sample 0.
      this->pass_on(channel, line + write - delay);
    }
    write += size;
  }

private:
  // Room on the line for blocks of `size` samples after the memory, kept
  // where it is.
  void make_room(int64_t size)
  {
    if (length > 0 && length - capacity >= size)
    {
      return;
    }
    // Room for several blocks and for the memory several times over, so
    // that the move back is rare.
    room = std::max<int64_t>(size, room);
    const int64_t new_length = capacity + 4 * std::max<int64_t>({room, capacity, 64});
    for (std::vector<DataType>& line : lines)
    {
      std::vector<DataType> longer(static_cast<size_t>(new_length), DataType(0));
      if (length > 0)
      {
        std::copy_n(line.begin() + write - capacity, capacity, longer.begin());
      }
      line.swap(longer);
    }
    length = new_length;
    write = capacity;
  }

  DataType sample_rate = 44100;
  DataType max_delay_ms = 0;
  DataType delay_ms = 0;
  // Both in samples.
  int64_t capacity = 0;
  int64_t delay = 0;
  // The largest block made room for.
  int64_t room = 0;
  int64_t length = 0;
  // Where the next block goes; the `capacity` inputs before it are the memory.
  int64_t write = 0;
  std::vector<std::vector<DataType>> lines;
};

extern template class DelayFilter<double>;
} // namespace Varo
