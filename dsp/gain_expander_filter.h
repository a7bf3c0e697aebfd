#pragma once

#include "dsp/gain_table.h"
#include "dsp/typed_base_filter.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace Varo
{
// Static curve of a downward expander with a soft knee. The gain is looked up
// in a table (gain_table.h), so processing does no transcendental arithmetic.
template <typename DataType>
class GainExpanderFilter : public TypedBaseFilter<DataType>
{
  using Parent = TypedBaseFilter<DataType>;

public:
  static constexpr int32_t table_size = GainTable<DataType>::size;

  explicit GainExpanderFilter(int channels) : Parent(channels, channels) {}
  ~GainExpanderFilter() override = default;

  void set_threshold(DataType threshold)
  {
    if (!(threshold > 0))
    {
      throw std::out_of_range("Threshold factor must be strictly positive value");
    }
    inverse_threshold = 1 / threshold;
  }

  // The same slope gives the same table; restores set every value again.
  void set_slope(DataType new_slope)
  {
    GainTable<DataType>::check_slope(new_slope);
    table.build(new_slope, table.softness_setting());
  }

  void set_softness(DataType new_softness)
  {
    GainTable<DataType>::check_softness(new_softness);
    table.build(table.slope_setting(), new_softness);
  }

  // As the single-argument setters, except that when `spare` already holds
  // the table for the new setting and the other one in force, it is swapped
  // in instead of computed, and `spare` gets the previous table.
  void set_slope(DataType new_slope, GainTable<DataType>& spare)
  {
    GainTable<DataType>::check_slope(new_slope);
    adopt_or_build(new_slope, table.softness_setting(), spare);
  }

  void set_softness(DataType new_softness, GainTable<DataType>& spare)
  {
    GainTable<DataType>::check_softness(new_softness);
    adopt_or_build(table.slope_setting(), new_softness, spare);
  }

protected:
  void process_samples(int64_t size) override
  {
    // Locals: a store through y could otherwise alias them every sample.
    const DataType scale = inverse_threshold;
    const DataType* entries = table.entries();
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel];
      DataType* y = this->output_arrays[channel];
      for (int64_t i = 0; i < size; ++i)
      {
        y[i] = entries[table_index(scale * x[i] * 1024)];
      }
    }
  }

private:
  // The position truncated toward zero. Positions that truncate outside the
  // table, NaN and those beyond the 32-bit range included, take its last entry.
  static size_t table_index(DataType position)
  {
    return position > -1.0 && position < table_size ? static_cast<size_t>(static_cast<int32_t>(position))
                                                    : table_size - 1;
  }

  void adopt_or_build(DataType slope, DataType softness, GainTable<DataType>& spare)
  {
    if (table.built_for(slope, softness))
    {
      return;
    }
    if (spare.built_for(slope, softness))
    {
      table.swap(spare);
      return;
    }
    table.build(slope, softness);
  }

  DataType inverse_threshold = 1;
  GainTable<DataType> table;
};

extern template class GainExpanderFilter<double>;
} // namespace Varo
