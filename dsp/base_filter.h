#pragma once

#include "dsp/port_link.h"

#include <cstdint>
#include <vector>

namespace Varo
{
// A node of the demand-driven filter graph. A request on the last filter of a
// chain marks everything upstream as pending, then pulls depth-first so that
// each filter is computed exactly once per request, after all of its sources.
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

private:
  // Marks this filter and everything upstream once for the request `mark`:
  // a filter reached along several paths is not walked again.
  void mark_pending(uint64_t mark);
  void pull(int64_t size);
  // The number of input samples a block of `size` output samples needs.
  int64_t input_size_for(int64_t size) const;

  bool pending = true;
  // The request this filter was last marked for.
  uint64_t marked = 0;
  int32_t input_port_count;
  int32_t output_port_count;
  int32_t input_rate = 0;
  int32_t output_rate = 0;
  std::vector<PortLink> links;

protected:
  int32_t input_history = 0;
  int32_t output_history = 0;
};
} // namespace Varo
