#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace Varo
{
// How much a render turned the gain down, gathered window by window: the
// share of windows reduced by more than 3 dB, the median reduction over
// those, and the most. Reductions from silenced_db on (down to an output of
// exact zeros) count as silenced rather than as a number of dB no one could
// hear the difference of.
class ReductionStatistics
{
public:
  static constexpr double reducing_db = 3;
  static constexpr double silenced_db = 120;

  // A window's reduction in dB: 0 for none, infinity for silenced.
  void Add(double reduction_db);

  std::int64_t windows() const { return total; }
  // Of all windows; 0 without any.
  double reducing_share() const;
  // Over the windows reduced by more than 3 dB, to the histogram's 0.05 dB;
  // none without any. Infinity when most of them were silenced.
  std::optional<double> median_while_reducing_db() const;
  // Infinity when a window was silenced; 0 without any.
  double max_db() const { return most; }
  // Windows reduced down to silence, of all.
  double silenced_share() const;

private:
  static constexpr double bin_db = 0.05;
  static constexpr std::size_t bin_count = static_cast<std::size_t>(silenced_db / bin_db);

  std::array<std::int64_t, bin_count> bins{};
  std::int64_t silenced = 0;
  std::int64_t reducing = 0;
  std::int64_t total = 0;
  double most = 0;
};
} // namespace Varo
