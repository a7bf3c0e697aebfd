#pragma once

#include "dsp/port_link.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Varo
{
// A node of the demand-driven filter graph. A request on the last filter of a
// chain marks everything upstream as pending, then pulls depth-first so that
// each filter is computed exactly once per request, after all of its sources.
// Where every filter upstream runs at one rate and is connected, the filter
// keeps the order that walk takes and runs it straight through, until a
// connection, port count or rate changes anywhere.
class BaseFilter
{
public:
  BaseFilter(int32_t input_port_count, int32_t output_port_count);
  BaseFilter(const BaseFilter&) = delete;
  BaseFilter& operator=(const BaseFilter&) = delete;

  // The virtual operations are declared in their slot order.
  virtual ~BaseFilter();
  virtual void set_input_port_count(int32_t count);
  virtual void set_output_port_count(int32_t count);
  virtual int32_t sample_type_code() const = 0;

protected:
  virtual void process_samples(int64_t size) = 0;
  virtual void gather_inputs(int64_t size) = 0;
  virtual void advance_outputs(int64_t size) = 0;
  virtual void on_rate_change();
  // Makes room for blocks of up to `size` output samples, which need
  // `input_size` input samples.
  virtual void reserve_buffers(int64_t input_size, int64_t size);

public:
  void connect_input(int32_t input_port, BaseFilter& source, int32_t source_port);
  void set_input_rate(int32_t rate);
  void set_output_rate(int32_t rate);
  void process_block(int64_t size);
  // Gives this filter and every filter upstream the buffers for blocks of up
  // to `size` samples now, so that computing such blocks allocates nothing.
  // Changes no sample a later block computes.
  void reserve(int64_t size);

  int32_t get_input_port_count() const { return input_port_count; }
  int32_t get_output_port_count() const { return output_port_count; }
  int32_t get_input_rate() const { return input_rate; }
  int32_t get_output_rate() const { return output_rate; }
  int32_t get_input_history() const { return input_history; }
  int32_t get_output_history() const { return output_history; }

protected:
  const PortLink& link(int32_t input_port) const { return links[input_port]; }
  // Changes with every connection, port count and rate set on any filter.
  static uint64_t graph_version() { return graph_changes.load(std::memory_order_relaxed); }

private:
  // Marks this filter and everything upstream once for the request `mark`:
  // a filter reached along several paths is not walked again.
  void mark_pending(uint64_t mark);
  void pull(int64_t size);
  // The number of input samples a block of `size` output samples needs.
  int64_t input_size_for(int64_t size) const;
  // Puts everything upstream after its sources into `order`, once each, for
  // the walk `mark`; answers whether all of it runs at one rate, connected.
  bool collect(uint64_t mark, std::vector<BaseFilter*>& into);
  // The order for the graph as it stands; answers whether it may be run.
  bool ordered();

  // Changes with every connection, port count and rate set on any filter.
  static std::atomic<uint64_t> graph_changes;

  bool pending = true;
  // The request this filter was last marked for.
  uint64_t marked = 0;
  int32_t input_port_count;
  int32_t output_port_count;
  int32_t input_rate = 0;
  int32_t output_rate = 0;
  std::vector<PortLink> links;
  // What a request on this filter computes, sources first, as the graph stood
  // at `order_changes`; `order_runs` says whether it may be run straight.
  std::vector<BaseFilter*> order;
  uint64_t order_changes = ~uint64_t{0};
  bool order_runs = false;

protected:
  int32_t input_history = 0;
  int32_t output_history = 0;
};
} // namespace Varo
