#pragma once

#include "dsp/gain_table_math.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Varo
{
// The static curve of a downward expander with a soft knee, as a table of
// gains indexed by the ratio of input power to threshold, 1024 entries per
// unit of ratio. It is kept apart from the filter that reads it, so that a
// new table can be built while the filter goes on processing, then swapped in.
template <typename DataType>
class GainTable
{
public:
  static constexpr int32_t size = 65536;

  // The curve of slope 1 and softness 0.0001: ten raised to no power makes
  // every gain 1 but the first, so nothing is computed until another curve
  // is asked for, and the knee terms wait for the first that needs them.
  GainTable() : knee_terms(std::make_unique_for_overwrite<DataType[]>(size)), gains(size, DataType(1)) { gains[0] = 0; }

  static void check_slope(DataType slope)
  {
    if (!(slope >= 1))
    {
      throw std::out_of_range("Slope factor must be higher than or equal to 1");
    }
  }

  static void check_softness(DataType softness)
  {
    if (!(softness > 0))
    {
      throw std::out_of_range("Softness factor must be strictly positive value");
    }
  }

  // The entries for `new_slope` and `new_softness`. The same settings give
  // the same entries bit for bit, whatever the table held before.
  void build(DataType new_slope, DataType new_softness)
  {
    check_slope(new_slope);
    check_softness(new_softness);
    const bool softness_changed = new_softness != softness;
    if (!softness_changed && new_slope == slope)
    {
      return;
    }
    slope = new_slope;
    softness = new_softness;
    compute(softness_changed || !knee_terms_built);
  }

  bool built_for(DataType other_slope, DataType other_softness) const
  {
    return other_slope == slope && other_softness == softness;
  }

  DataType slope_setting() const { return slope; }
  DataType softness_setting() const { return softness; }
  const DataType* entries() const { return gains.data(); }

  void swap(GainTable& other) noexcept
  {
    std::swap(slope, other.slope);
    std::swap(softness, other.softness);
    std::swap(knee_terms_built, other.knee_terms_built);
    knee_terms.swap(other.knee_terms);
    gains.swap(other.gains);
  }

private:
  // The level of entry k, in dB below the threshold: the same for every curve,
  // so it is computed once per process and shared.
  static const std::vector<DataType>& levels()
  {
    static const std::vector<DataType> table = []
    {
      std::vector<DataType> computed(size, 0);
      for (int32_t k = 1; k < size; ++k)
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
  void compute(bool softness_changed)
  {
    if (softness_changed)
    {
      compute_knee_terms(levels().data() + 1, softness, knee_terms.get() + 1, size - 1);
      knee_terms_built = true;
    }
    compute_gains(knee_terms.get() + 1, slope - 1.0, gains.data() + 1, size - 1);
    gains[0] = 0;
  }

  DataType slope = 1;
  DataType softness = 0.0001;
  bool knee_terms_built = false;
  // Left unwritten, and so untouched by the system, until they are built.
  std::unique_ptr<DataType[]> knee_terms;
  std::vector<DataType> gains;
};
} // namespace Varo
