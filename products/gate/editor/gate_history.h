#pragma once

#include "products/gate/editor/gate_layout.h"
#include "products/gate/editor/level_frame.h"

#include <array>
#include <cstddef>

namespace Varo
{
// The last four seconds of levels, in bins of equal time, as the history
// panel shows them: each bin keeps the loudest levels, the deepest reduction
// and the most open state of the frames it covers.
class GateHistory
{
public:
  static constexpr int bins = 200;
  static constexpr double bin_seconds = GateLayout::history_seconds / bins;

  struct Bin
  {
    float input_db = -100;
    float output_db = -100;
    float gain_reduction_db = 0;
    GateState state = GateState::closed;
  };

  void Take(const LevelFrame& frame);

  // From the oldest bin (0) to the newest (bins - 1).
  const Bin& At(int bin) const { return history[static_cast<std::size_t>((next + bin) % bins)]; }

private:
  void CloseBin();

  std::array<Bin, bins> history{};
  // The bin after the newest.
  int next = 0;
  Bin open_bin;
  double open_bin_seconds = 0;
  bool bin_started = false;
};
} // namespace Varo
