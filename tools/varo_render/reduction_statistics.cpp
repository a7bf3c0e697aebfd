/*
 * Counts each window's gain reduction into fixed histogram bins as it arrives, so the shares, the
 * maximum and the median can be read without keeping the windows.
 */
#include "tools/varo_render/reduction_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo
{
void ReductionStatistics::Add(double reduction_db)
{
  if (std::isnan(reduction_db))
  {
    return;
  }
  ++total;
  const double reduction = std::max(reduction_db, 0.0);
  if (reduction >= silenced_db)
  {
    ++silenced;
    ++reducing;
    most = std::numeric_limits<double>::infinity();
    return;
  }
  most = std::max(most, reduction);
  if (reduction > reducing_db)
  {
    ++reducing;
    // 6.02 dB over bins of 0.05 dB gives 120.4 and so bin 120; the clamp keeps a quotient that
    // rounds up just below 120 dB inside the array.
    ++bins[std::min(bin_count - 1, static_cast<std::size_t>(reduction / bin_db))];
  }
}

double ReductionStatistics::reducing_share() const
{
  return total > 0 ? static_cast<double>(reducing) / static_cast<double>(total) : 0.0;
}

double ReductionStatistics::silenced_share() const
{
  return total > 0 ? static_cast<double>(silenced) / static_cast<double>(total) : 0.0;
}

std::optional<double> ReductionStatistics::median_while_reducing_db() const
{
  if (reducing == 0)
  {
    return std::nullopt;
  }
  // The middle one in order, the silenced ones last.
  const std::int64_t middle = (reducing - 1) / 2;
  std::int64_t passed = 0;
  for (std::size_t bin = 0; bin < bin_count; ++bin)
  {
    passed += bins[bin];
    if (passed > middle)
    {
      return (static_cast<double>(bin) + 0.5) * bin_db;
    }
  }
  // Silenced windows count in `reducing` but sit in no bin, so running out of bins puts the middle
  // one among them.
  return std::numeric_limits<double>::infinity();
}
} // namespace Varo
