#pragma once

#include "typed_base_filter.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Varo
{
// Static curve of a downward expander with a soft knee. The gain is looked up
// in a table indexed by the ratio of input power to threshold, 1024 entries per
// unit of ratio, so processing does no transcendental arithmetic.
template <typename DataType>
class GainExpanderFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  static constexpr int32_t table_size = 65536;

  explicit GainExpanderFilter(int channels) : Parent(channels, channels)
  {
    gain_table.reserve(table_size);
    rebuild_gain_table();
  }
  ~GainExpanderFilter() override = default;

  void set_threshold(DataType threshold)
  {
    if (!(threshold > 0))
    {
      throw std::out_of_range("Threshold factor must be strictly positive value");
    }
    inverse_threshold = 1 / threshold;
  }

  void set_slope(DataType new_slope)
  {
    if (!(new_slope >= 1))
    {
      throw std::out_of_range("Slope factor must be higher than or equal to 1");
    }
    slope = new_slope;
    rebuild_gain_table();
  }

  void set_softness(DataType new_softness)
  {
    if (!(new_softness > 0))
    {
      throw std::out_of_range("Softness factor must be strictly positive value");
    }
    softness = new_softness;
    rebuild_gain_table();
  }

protected:
  void process_samples(int64_t size) override
  {
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel];
      DataType* y = this->output_arrays[channel];
      for (int64_t i = 0; i < size; ++i)
      {
        y[i] = gain_table[table_index(inverse_threshold * x[i] * 1024)];
      }
    }
  }

private:
  // Truncates toward zero; NaN and values outside the 32-bit range count as the
  // most negative integer, and everything outside the table takes its last entry.
  static size_t table_index(DataType position)
  {
    int32_t index = std::numeric_limits<int32_t>::min();
    if (position > -2147483649.0 && position < 2147483648.0)
    {
      index = static_cast<int32_t>(position);
    }
    if (index < 0 || index >= table_size)
    {
      index = table_size - 1;
    }
    return static_cast<size_t>(index);
  }

  void rebuild_gain_table()
  {
    gain_table.clear();
    gain_table.push_back(0);
    for (int32_t k = 1; k < table_size; ++k)
    {
      const DataType ratio = k * 0.0009765625;
      const DataType level = std::log10(ratio) * -10.0;
      const DataType knee = std::sqrt(level * level + softness);
      const DataType exponent = ((knee + level) / -40.0) * (slope - 1.0);
      gain_table.push_back(std::pow(10.0, exponent));
    }
  }

  DataType inverse_threshold = 1;
  DataType slope = 1;
  DataType softness = 0.0001;
  std::vector<DataType> gain_table;
};

extern template class GainExpanderFilter<double>;
} // namespace Varo
