#include "dsp/base_filter.h"

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>

namespace Varo
{
namespace
{
// Every request its own mark, whichever graph and thread it comes from.
std::atomic<uint64_t> requests{0};

uint64_t fresh_mark()
{
  return requests.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Room in each order for graphs that grow while processing (a source
// connected in), so that rebuilding it then allocates nothing.
constexpr size_t order_room = 32;
} // namespace

std::atomic<uint64_t> BaseFilter::graph_changes{0};

BaseFilter::BaseFilter(int32_t input_port_count, int32_t output_port_count)
  : input_port_count(input_port_count), output_port_count(output_port_count),
    links(static_cast<size_t>(input_port_count))
{
}

BaseFilter::~BaseFilter() = default;

void BaseFilter::set_input_port_count(int32_t count)
{
  graph_changes.fetch_add(1, std::memory_order_relaxed);
  links.resize(static_cast<size_t>(count));
  input_port_count = count;
}

void BaseFilter::set_output_port_count(int32_t count)
{
  graph_changes.fetch_add(1, std::memory_order_relaxed);
  output_port_count = count;
}

void BaseFilter::on_rate_change() {}

void BaseFilter::reserve_buffers(int64_t, int64_t) {}

void BaseFilter::connect_input(int32_t input_port, BaseFilter& source, int32_t source_port)
{
  if (source_port < 0 || source_port >= source.output_port_count)
  {
    throw std::runtime_error("Output port does not exist for this filter");
  }
  if (input_port < 0 || input_port >= input_port_count)
  {
    throw std::runtime_error("Input port doesn't exist for this filter");
  }
  links[input_port] = PortLink{source_port, &source, source.sample_type_code()};
  graph_changes.fetch_add(1, std::memory_order_relaxed);
  // The link stays in place even when the rates differ.
  if (source.output_rate != input_rate)
  {
    throw std::runtime_error(
      "Input sample rate from this filter must be equal to the output sample rate of the connected filter");
  }
}

void BaseFilter::set_input_rate(int32_t rate)
{
  graph_changes.fetch_add(1, std::memory_order_relaxed);
  input_rate = rate;
  if (output_rate == 0)
  {
    output_rate = rate;
  }
  on_rate_change();
}

void BaseFilter::set_output_rate(int32_t rate)
{
  graph_changes.fetch_add(1, std::memory_order_relaxed);
  output_rate = rate;
  on_rate_change();
}

void BaseFilter::process_block(int64_t size)
{
  if (ordered())
  {
    // One rate throughout: every filter gets blocks of `size`.
    for (BaseFilter* filter : order)
    {
      filter->gather_inputs(size);
      filter->advance_outputs(size);
      filter->process_samples(size);
      filter->pending = false;
    }
    return;
  }
  mark_pending(fresh_mark());
  pull(size);
}

bool BaseFilter::ordered()
{
  const uint64_t changes = graph_changes.load(std::memory_order_relaxed);
  if (changes != order_changes)
  {
    order.clear();
    if (order.capacity() < order_room)
    {
      order.reserve(order_room);
    }
    order_runs = collect(fresh_mark(), order);
    order_changes = changes;
  }
  return order_runs;
}

bool BaseFilter::collect(uint64_t mark, std::vector<BaseFilter*>& into)
{
  if (marked == mark)
  {
    return true;
  }
  marked = mark;
  bool runs = output_rate != 0 && input_rate == output_rate;
  for (const PortLink& port_link : links)
  {
    if (port_link.source == nullptr || port_link.source_port >= port_link.source->output_port_count)
    {
      return false;
    }
    runs = port_link.source->collect(mark, into) && runs;
  }
  into.push_back(this);
  return runs;
}

void BaseFilter::reserve(int64_t size)
{
  ordered();
  const int64_t input_size = input_size_for(size);
  for (const PortLink& port_link : links)
  {
    if (port_link.source != nullptr)
    {
      port_link.source->reserve(input_size);
    }
  }
  reserve_buffers(input_size, size);
}

void BaseFilter::mark_pending(uint64_t mark)
{
  if (marked == mark)
  {
    return;
  }
  marked = mark;
  for (const PortLink& port_link : links)
  {
    if (port_link.source != nullptr)
    {
      port_link.source->mark_pending(mark);
    }
  }
  pending = true;
}

int64_t BaseFilter::input_size_for(int64_t size) const
{
  // Equal rates, the only case in a chain of one rate, need no division.
  if (input_rate == output_rate)
  {
    return size;
  }
  // A request so large that this product overflows could never be allocated.
  int64_t product = 0;
  if (__builtin_mul_overflow(static_cast<int64_t>(input_rate), size, &product))
  {
    throw std::bad_alloc();
  }
  return product / output_rate;
}

void BaseFilter::pull(int64_t size)
{
  if (output_rate == 0)
  {
    throw std::runtime_error(
      "Output sampling rate is 0, must be non 0 to compute the needed size for filters processing");
  }
  if (!pending)
  {
    return;
  }
  const int64_t input_size = input_size_for(size);
  for (int32_t port = 0; port < input_port_count; ++port)
  {
    const PortLink& port_link = links[port];
    // A link to an output port that its source no longer has counts as no link.
    if (port_link.source == nullptr || port_link.source_port >= port_link.source->output_port_count)
    {
      throw std::runtime_error("Input port " + std::to_string(port) + " is not connected");
    }
    port_link.source->pull(input_size);
  }
  gather_inputs(input_size);
  advance_outputs(size);
  process_samples(size);
  pending = false;
}
} // namespace Varo
