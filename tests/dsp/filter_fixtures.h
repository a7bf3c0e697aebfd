#pragma once

#include "support/block_splits.h"
#include "support/setting_cases.h"

#include "dsp/in_pointer_filter.h"
#include "dsp/out_pointer_filter.h"
#include "dsp/typed_base_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Varo::Testing
{
using Signal = std::vector<double>;

// A source of any sample type that delivers `values` from sample 0 of every
// block, then zeros.
template <typename DataType>
class ValueSource : public TypedBaseFilter<DataType>
{
public:
  explicit ValueSource(std::vector<DataType> values, int32_t history = 0)
    : TypedBaseFilter<DataType>(0, 1), values(std::move(values))
  {
    this->output_history = history;
  }

protected:
  void process_samples(int64_t size) override
  {
    for (int64_t i = 0; i < size; ++i)
    {
      this->output_arrays[0][i] = i < static_cast<int64_t>(values.size()) ? values[i] : DataType(0);
    }
  }

private:
  std::vector<DataType> values;
};

// A pass-through that logs each computation and shows its buffers to tests.
class ProbeFilter : public TypedBaseFilter<double>
{
public:
  ProbeFilter(std::string name, std::vector<std::string>* log, int32_t inputs = 1, int32_t outputs = 1,
              int32_t new_input_history = 0, int32_t new_output_history = 0)
    : TypedBaseFilter<double>(inputs, outputs), name(std::move(name)), log(log)
  {
    input_history = new_input_history;
    output_history = new_output_history;
  }

  // Every output is the sum of all inputs, zero where the inputs are shorter.
  void process_samples(int64_t size) override
  {
    const int64_t input_size = static_cast<int64_t>(get_input_rate()) * size / get_output_rate();
    if (log != nullptr)
    {
      log->push_back(name + ":" + std::to_string(size));
    }
    seen_input_history.clear();
    for (int32_t port = 0; port < get_input_port_count() && input_arrays[port] != nullptr; ++port)
    {
      for (int32_t i = -input_history; i < 0; ++i)
      {
        seen_input_history.push_back(input_arrays[port][i]);
      }
    }
    seen_output_history.clear();
    for (int32_t port = 0; port < get_output_port_count(); ++port)
    {
      for (int32_t i = -output_history; i < 0 && output_arrays[port] != nullptr; ++i)
      {
        seen_output_history.push_back(output_arrays[port][i]);
      }
      for (int64_t i = 0; i < size; ++i)
      {
        double sum = 0;
        for (int32_t input = 0; input < get_input_port_count() && i < input_size; ++input)
        {
          sum += input_arrays[input][i];
        }
        output_arrays[port][i] = sum;
      }
    }
  }

  using TypedBaseFilter<double>::input_arrays;
  using TypedBaseFilter<double>::input_lengths;
  using TypedBaseFilter<double>::output_lengths;

  std::vector<double> seen_input_history;
  std::vector<double> seen_output_history;

private:
  std::string name;
  std::vector<std::string>* log;
};

// The message of the exception of type Exception that `call` throws.
template <typename Exception, typename Call>
std::string message_of(Call call)
{
  try
  {
    call();
  }
  catch (const Exception& error)
  {
    return error.what();
  }
  return "nothing thrown";
}

inline void set_rates(std::initializer_list<BaseFilter*> filters, int32_t rate = 44100)
{
  for (BaseFilter* filter : filters)
  {
    filter->set_input_rate(rate);
    filter->set_output_rate(rate);
  }
}

// Runs the signals into `source` and out of `sink`, already wired around a
// filter, in blocks of the given sizes (the last size repeats until the signal
// is used up) and returns what arrives on each of the `outputs` ports.
inline std::vector<Signal> run_blocks(InPointerFilter<double>& source, OutPointerFilter<double>& sink, int32_t outputs,
                                      const std::vector<Signal>& inputs, const std::vector<int64_t>& block_sizes)
{
  const auto frames = static_cast<int64_t>(inputs.front().size());
  std::vector<Signal> results(static_cast<size_t>(outputs), Signal(inputs.front().size()));
  int64_t done = 0;
  for (size_t block = 0; done < frames; ++block)
  {
    const int64_t size = std::min(block_sizes[std::min(block, block_sizes.size() - 1)], frames - done);
    Signal planar_in;
    for (const Signal& input : inputs)
    {
      planar_in.insert(planar_in.end(), input.begin() + done, input.begin() + done + size);
    }
    Signal planar_out(static_cast<size_t>(size) * results.size());
    source.attach(planar_in.data(), size);
    sink.attach(planar_out.data(), size);
    sink.process_block(size);
    for (size_t port = 0; port < results.size(); ++port)
    {
      std::copy_n(planar_out.begin() + static_cast<int64_t>(port) * size, size, results[port].begin() + done);
    }
    done += size;
  }
  return results;
}

// Runs one-input-per-channel signals through `filter` in blocks of the given
// sizes and returns what arrives on each output port.
inline std::vector<Signal> run_filter(BaseFilter& filter, const std::vector<Signal>& inputs,
                                      const std::vector<int64_t>& block_sizes)
{
  const auto channels = static_cast<int32_t>(inputs.size());
  InPointerFilter<double> source(nullptr, channels, 0, false);
  OutPointerFilter<double> sink(nullptr, filter.get_output_port_count(), 0, false);
  set_rates({&source, &filter, &sink});
  for (int32_t port = 0; port < channels; ++port)
  {
    filter.connect_input(port, source, port);
  }
  for (int32_t port = 0; port < filter.get_output_port_count(); ++port)
  {
    sink.connect_input(port, filter, port);
  }
  return run_blocks(source, sink, filter.get_output_port_count(), inputs, block_sizes);
}

inline Signal run_filter(BaseFilter& filter, const Signal& input, const std::vector<int64_t>& block_sizes = {4096})
{
  return run_filter(filter, std::vector<Signal>{input}, block_sizes).front();
}

// A filter fed from `inputs` source ports and read on all of its outputs,
// kept connected so that a signal can run through it in stretches, with
// settings changed in between.
class FilterRig
{
public:
  FilterRig(BaseFilter& filter, int32_t inputs)
    : filter(filter), source(nullptr, inputs, 0, false), sink(nullptr, filter.get_output_port_count(), 0, false)
  {
    set_rates({&source, &filter, &sink});
    for (int32_t port = 0; port < filter.get_input_port_count(); ++port)
    {
      filter.connect_input(port, source, port % inputs);
    }
    for (int32_t port = 0; port < filter.get_output_port_count(); ++port)
    {
      sink.connect_input(port, filter, port);
    }
  }

  // Runs the signals in blocks of the given sizes (the last repeats).
  std::vector<Signal> run(const std::vector<Signal>& inputs, const std::vector<int64_t>& block_sizes)
  {
    return run_blocks(source, sink, filter.get_output_port_count(), inputs, block_sizes);
  }

  Signal run(const Signal& input, const std::vector<int64_t>& block_sizes = {4096})
  {
    return run(std::vector<Signal>{input}, block_sizes).front();
  }

private:
  BaseFilter& filter;
  InPointerFilter<double> source;
  OutPointerFilter<double> sink;
};

// Uniform noise between -1 and 1, the same for the same seed.
inline Signal noise(size_t length, unsigned seed = 1)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  Signal signal(length);
  for (double& x : signal)
  {
    x = uniform(random);
  }
  return signal;
}

// Whether any sample is subnormal.
inline bool has_subnormal(const Signal& signal)
{
  return std::any_of(signal.begin(), signal.end(), [](double x) { return std::fpclassify(x) == FP_SUBNORMAL; });
}
} // namespace Varo::Testing
