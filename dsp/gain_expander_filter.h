#pragma once

#include "dsp/code_path.h"
#include "dsp/gain_table.h"
#include "dsp/typed_base_filter.h"

#include <cmath>
#include <cstddef>
#include <immintrin.h>
#include <stdexcept>
#include <type_traits>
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
      if constexpr (std::is_same_v<DataType, double>)
      {
        on_either_path(
          [](const double* x, double* y, int64_t size, double scale, const double* entries)
            __attribute__((always_inline)) { look_up(x, y, 0, size, scale, entries); },
          [](const double* x, double* y, int64_t size, double scale, const double* entries)
            __attribute__((target("avx2"), always_inline)) {
              // Truncation gives every position that lies outside the table,
              // NaN included, an index of 2^16 or more as an unsigned number
              // (2^31 where it overflows), which the minimum takes to the last.
              const __m256d scales = _mm256_set1_pd(scale);
              const __m256d entries_per_unit = _mm256_set1_pd(1024);
              const __m128i last = _mm_set1_epi32(table_size - 1);
              const __m256d every_lane = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
              int64_t i = 0;
              for (; i + 4 <= size; i += 4)
              {
                const __m256d position = _mm256_mul_pd(_mm256_mul_pd(scales, _mm256_loadu_pd(x + i)), entries_per_unit);
                const __m128i index = _mm_min_epu32(_mm256_cvttpd_epi32(position), last);
                _mm256_storeu_pd(y + i, _mm256_mask_i32gather_pd(_mm256_setzero_pd(), entries, index, every_lane, 8));
              }
              look_up(x, y, i, size, scale, entries);
            },
          this->input_arrays[channel], this->output_arrays[channel], size, scale, entries);
      }
      else
      {
        look_up(this->input_arrays[channel], this->output_arrays[channel], 0, size, scale, entries);
      }
    }
  }

private:
  [[gnu::always_inline]] static void look_up(const DataType* x, DataType* y, int64_t begin, int64_t end, DataType scale,
                                             const DataType* entries)
  {
    for (int64_t i = begin; i < end; ++i)
    {
      y[i] = entries[table_index(scale * x[i] * 1024)];
    }
  }

  // The position truncated toward zero. Positions that truncate outside the
  // table, NaN and those beyond the 32-bit range included, take its last entry.
  [[gnu::always_inline]] static size_t table_index(DataType position)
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
