#pragma once

#include "dsp/base_filter.h"
#include "dsp/sample_conversion.h"
#include "dsp/sample_type.h"

#include <boost/shared_array.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace Varo
{
// Owns a filter's sample buffers. Each output port gets one buffer with room for
// the current block and output_history samples before index 0. An input port
// reads its source's output buffer in place when the types match and the source
// keeps enough history; otherwise it keeps a converted copy of its own.
// An output port has two sides: its own buffer, which only the filter writes,
// and what it shows its readers, read-only: that buffer, or for one block an
// array the filter passes on in its place (see pass_on).
template <typename DataType>
class TypedBaseFilter : public BaseFilter
{
public:
  TypedBaseFilter(int32_t input_port_count, int32_t output_port_count)
    : BaseFilter(input_port_count, output_port_count), input_storage(static_cast<size_t>(input_port_count)),
      input_arrays(static_cast<size_t>(input_port_count), nullptr),
      input_lengths(static_cast<size_t>(input_port_count), 0), output_storage(static_cast<size_t>(output_port_count)),
      output_arrays(static_cast<size_t>(output_port_count), nullptr),
      output_lengths(static_cast<size_t>(output_port_count), 0),
      shown_arrays(static_cast<size_t>(output_port_count), nullptr),
      read_in_place(static_cast<size_t>(input_port_count), nullptr),
      input_block_sizes(static_cast<size_t>(input_port_count), 0),
      output_block_sizes(static_cast<size_t>(output_port_count), 0)
  {
  }

  ~TypedBaseFilter() override = default;

  void set_input_port_count(int32_t count) override
  {
    BaseFilter::set_input_port_count(count);
    const auto ports = static_cast<size_t>(count);
    input_storage.assign(ports, {});
    input_arrays.assign(ports, nullptr);
    input_lengths.assign(ports, 0);
    input_block_sizes.assign(ports, 0);
    read_in_place.assign(ports, nullptr);
  }

  void set_output_port_count(int32_t count) override
  {
    BaseFilter::set_output_port_count(count);
    const auto ports = static_cast<size_t>(count);
    output_storage.assign(ports, {});
    output_arrays.assign(ports, nullptr);
    output_lengths.assign(ports, 0);
    shown_arrays.assign(ports, nullptr);
    output_block_sizes.assign(ports, 0);
  }

  int32_t sample_type_code() const override { return SampleType<DataType>::code; }

  // Sample 0 of the block last computed on an output port, as the port shows
  // it: its own buffer, or the array passed on in its place. Valid until this
  // filter's next advance_outputs.
  const DataType* output_array(int32_t port) const { return shown_arrays[port]; }

protected:
  void process_samples(int64_t) override {}

  // Shows the readers of output port `port`, for the block being computed,
  // `array` in place of the port's own buffer: an input, another port's
  // output or memory of the filter's own, unchanged until the request is
  // done. Nothing is copied, and readers that compare arrays see one array.
  void pass_on(int32_t port, const DataType* array) { shown_arrays[port] = array; }

  void gather_inputs(int64_t size) override
  {
    if (const uint64_t version = graph_version(); version != reads_planned)
    {
      plan_reads();
      reads_planned = version;
    }
    for (int32_t port = 0; port < get_input_port_count(); ++port)
    {
      if (const DataType* const* shown = read_in_place[static_cast<size_t>(port)])
      {
        input_arrays[port] = *shown;
        continue;
      }
      const PortLink& source_link = link(port);
      const BaseFilter& source = *source_link.source;
      DataType* converted =
        make_room(input_storage[port], input_lengths[port], input_block_sizes[port], input_history, size);
      input_arrays[port] = converted;
      convert_from_source(source, source_link.source_port, converted, size);
    }
  }

  void advance_outputs(int64_t size) override
  {
    for (int32_t port = 0; port < get_output_port_count(); ++port)
    {
      // With no history to carry and room enough, the buffer stays where it is.
      if (output_history == 0 && output_arrays[port] != nullptr && output_lengths[port] >= size)
      {
        output_block_sizes[port] = size;
        shown_arrays[port] = output_arrays[port];
        continue;
      }
      output_arrays[port] =
        make_room(output_storage[port], output_lengths[port], output_block_sizes[port], output_history, size);
      shown_arrays[port] = output_arrays[port];
    }
  }

  void reserve_buffers(int64_t input_size, int64_t size) override
  {
    for (int32_t port = 0; port < get_input_port_count(); ++port)
    {
      // Only the ports that keep a converted copy of their own.
      const PortLink& source_link = link(port);
      if (source_link.source == nullptr || (input_history <= source_link.source->get_output_history() &&
                                            source_link.source_type_code == SampleType<DataType>::code))
      {
        continue;
      }
      if (grow(input_storage[port], input_lengths[port], input_history, input_size) && input_arrays[port] != nullptr)
      {
        input_arrays[port] = input_storage[port].get() + input_history;
      }
    }
    for (int32_t port = 0; port < get_output_port_count(); ++port)
    {
      if (grow(output_storage[port], output_lengths[port], output_history, size) && output_arrays[port] != nullptr)
      {
        output_arrays[port] = output_storage[port].get() + output_history;
        shown_arrays[port] = output_arrays[port];
      }
    }
  }

  std::vector<boost::shared_array<DataType>> input_storage;
  std::vector<const DataType*> input_arrays;
  std::vector<int64_t> input_lengths;
  std::vector<boost::shared_array<DataType>> output_storage;
  std::vector<DataType*> output_arrays;
  std::vector<int64_t> output_lengths;

private:
  // Which input ports read their source's output in place, and where that
  // source shows it. Only a change to the graph changes the answer: a
  // filter's histories and sample type are fixed as it is built.
  void plan_reads()
  {
    for (int32_t port = 0; port < get_input_port_count(); ++port)
    {
      const PortLink& source_link = link(port);
      const BaseFilter* source = source_link.source;
      const bool in_place = source != nullptr && source_link.source_port >= 0 &&
                            source_link.source_port < source->get_output_port_count() &&
                            input_history <= source->get_output_history() &&
                            source_link.source_type_code == SampleType<DataType>::code;
      read_in_place[static_cast<size_t>(port)] =
        in_place ? &static_cast<const TypedBaseFilter*>(source)->shown_arrays[source_link.source_port] : nullptr;
    }
  }

  // Zeros for `history` samples and a block of `size` after them.
  static boost::shared_array<DataType> allocate(int32_t history, int64_t size)
  {
    constexpr int64_t max_elements = PTRDIFF_MAX / static_cast<int64_t>(sizeof(DataType));
    if (size > max_elements - history)
    {
      throw std::bad_alloc();
    }
    return boost::shared_array<DataType>(new DataType[static_cast<size_t>(size + history)]());
  }

  // Lengthens a port's buffer to `size` samples after its history, keeping
  // every sample it holds where it is. Answers whether the buffer moved.
  static bool grow(boost::shared_array<DataType>& storage, int64_t& length, int32_t history, int64_t size)
  {
    if (length >= size)
    {
      return false;
    }
    boost::shared_array<DataType> buffer = allocate(history, size);
    if (length > 0)
    {
      std::copy_n(storage.get(), length + history, buffer.get());
    }
    storage.swap(buffer);
    length = size;
    return true;
  }

  // Gives a port room for a block of `size` samples and puts the last `history`
  // samples of the previous block in front of it. They come from where that
  // block ended, not from the end of the buffer, which may be longer.
  static DataType* make_room(boost::shared_array<DataType>& storage, int64_t& length, int64_t& previous_size,
                             int32_t history, int64_t size)
  {
    DataType* array = length > 0 ? storage.get() + history : nullptr;
    if (length < size)
    {
      boost::shared_array<DataType> buffer = allocate(history, size);
      if (array != nullptr)
      {
        std::copy_n(array + previous_size - history, history, buffer.get());
      }
      storage.swap(buffer);
      array = storage.get() + history;
      length = size;
    }
    else if (array != nullptr && previous_size > 0)
    {
      // The source lies after the destination, so a forward copy is safe. A
      // plain loop: the history is a sample or two, too few for a library copy.
      for (int32_t i = 0; i < history; ++i)
      {
        array[i - history] = array[previous_size - history + i];
      }
    }
    previous_size = size;
    return array;
  }

  template <typename SourceType>
  static void convert_typed(const BaseFilter& source, int32_t port, DataType* output, int64_t size)
  {
    convert_samples(static_cast<const TypedBaseFilter<SourceType>&>(source).output_array(port), output, size, 0, 1);
  }

  static void convert_from_source(const BaseFilter& source, int32_t port, DataType* output, int64_t size)
  {
    switch (source.sample_type_code())
    {
    case SampleType<int16_t>::code: convert_typed<int16_t>(source, port, output, size); break;
    case SampleType<int32_t>::code: convert_typed<int32_t>(source, port, output, size); break;
    case SampleType<int64_t>::code: convert_typed<int64_t>(source, port, output, size); break;
    case SampleType<float>::code: convert_typed<float>(source, port, output, size); break;
    case SampleType<double>::code: convert_typed<double>(source, port, output, size); break;
    default: break; // an unknown source type leaves the block as it was
    }
  }

  // What each output port shows its readers.
  std::vector<const DataType*> shown_arrays;
  // Per input port, the source's entry in its shown_arrays when the port
  // reads it in place, else null; planned at graph version `reads_planned`.
  std::vector<const DataType* const*> read_in_place;
  uint64_t reads_planned = ~uint64_t{0};
  // Where the previous block ended on each port.
  std::vector<int64_t> input_block_sizes;
  std::vector<int64_t> output_block_sizes;
};
} // namespace Varo
