/*
 * Spreads level frames of varying length over bins of equal time. Take merges a frame into the
 * open bin, and whenever that bin is full CloseBin writes it over the oldest entry of the ring.
 * The open bin can't be seen through At until it closes.
 */
#include "products/gate/editor/gate_history.h"

#include <algorithm>

namespace Varo
{
void GateHistory::Take(const LevelFrame& frame)
{
  // Clamping alone would let NaN through, so FiniteOr comes first.
  const Bin bin{std::clamp(FiniteOr(frame.input_db, -100), -100.0f, 12.0f),
                std::clamp(FiniteOr(frame.output_db, -100), -100.0f, 12.0f),
                std::clamp(FiniteOr(frame.gain_reduction_db, 0), -100.0f, 0.0f), frame.state};
  if (!(frame.sample_rate > 0) || frame.samples <= 0)
  {
    return;
  }
  // A block longer than the whole history fills it and no more.
  double remaining =
    std::min(frame.samples / static_cast<double>(frame.sample_rate), GateLayout::history_seconds + bin_seconds);
  while (remaining > 0)
  {
    if (!bin_started)
    {
      open_bin = bin;
      bin_started = true;
    }
    else
    {
      open_bin.input_db = std::max(open_bin.input_db, bin.input_db);
      open_bin.output_db = std::max(open_bin.output_db, bin.output_db);
      open_bin.gain_reduction_db = std::min(open_bin.gain_reduction_db, bin.gain_reduction_db);
      // For this to keep the most open state, GateState's values must grow from closed to open.
      open_bin.state = std::max(open_bin.state, bin.state);
    }
    const double room = bin_seconds - open_bin_seconds;
    // With bins of 20 ms, a frame of 50 ms starting on an empty bin closes two and leaves 10 ms in
    // a third.
    if (remaining < room)
    {
      open_bin_seconds += remaining;
      break;
    }
    remaining -= room;
    CloseBin();
  }
}

void GateHistory::CloseBin()
{
  history[static_cast<std::size_t>(next)] = open_bin;
  next = (next + 1) % bins;
  bin_started = false;
  open_bin_seconds = 0;
}
} // namespace Varo
