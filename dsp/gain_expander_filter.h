#pragma once

#include "gain_table_math.h"
#include "typed_base_filter.h"

#include <cmath>
#include <cstddef>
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

  explicit GainExpanderFilter(int channels)
    : Parent(channels, channels), knee_terms(table_size), gain_table(table_size)
  {
    rebuild_gain_table(true);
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
    // The same slope gives the same table; restores set every value again.
    if (new_slope != slope)
    {
      slope = new_slope;
      rebuild_gain_table(false);
    }
  }

  void set_softness(DataType new_softness)
  {
    if (!(new_softness > 0))
    {
      throw std::out_of_range("Softness factor must be strictly positive value");
    }
    if (new_softness != softness)
    {
      softness = new_softness;
      rebuild_gain_table(true);
    }
  }

protected:
  void process_samples(int64_t size) override
  {
    // Locals: a store through y could otherwise alias them every sample.
    const DataType scale = inverse_threshold;
    const DataType* table = gain_table.data();
    for (int32_t channel = 0; channel < this->get_output_port_count(); ++channel)
    {
      const DataType* x = this->input_arrays[channel];
      DataType* y = this->output_arrays[channel];
      for (int64_t i = 0; i < size; ++i)
      {
        y[i] = table[table_index(scale * x[i] * 1024)];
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

  // The level of entry k, in dB below the threshold: the same for every curve,
  // so it is computed once per process and shared.
  static const std::vector<DataType>& levels()
  {
    static const std::vector<DataType> table = [] {
      std::vector<DataType> computed(table_size, 0);
      for (int32_t k = 1; k < table_size; ++k)
      {
        const DataType ratio = k * 0.0009765625;
        computed[static_cast<size_t>(k)] = std::log10(ratio) * -10.0;
      }
      return computed;
    }();
    return table;
  }

  // Entry k = 10^(((q + L) / -40) * (slope - 1)) with q = sqrt(L * L + softness).
  // The part before the slope depends on the softness alone, so a change of
  // slope keeps it and only raises ten to the new exponents.
  void rebuild_gain_table(bool softness_changed)
  {
    if (softness_changed)
    {
      compute_knee_terms(levels().data() + 1, softness, knee_terms.data() + 1, table_size - 1);
    }
    compute_gains(knee_terms.data() + 1, slope - 1.0, gain_table.data() + 1, table_size - 1);
    gain_table[0] = 0;
  }

  DataType inverse_threshold = 1;
  DataType slope = 1;
  DataType softness = 0.0001;
  std::vector<DataType> knee_terms;
  std::vector<DataType> gain_table;
};

extern template class GainExpanderFilter<double>;
} // namespace Varo
