/*
 * Gathers the peaks of the frames given to Take until Settle turns them into meter levels and
 * starts the next gathering.
 */
#include "products/gate/editor/gate_readings.h"

#include <algorithm>

namespace Varo
{
bool GateReadings::Take(const LevelFrame& frame)
{
  detector_db = std::clamp(FiniteOr(frame.detector_db, -100), -100.0f, 12.0f);
  state = frame.state;
  sidechain_present = frame.sidechain_present;
  learn_found = frame.learn_found;
  learn_floor_db = FiniteOr(frame.learn_floor_db, -100);
  const bool learn_finished = learn_count && *learn_count != frame.learn_count;
  learn_count = frame.learn_count;

  // The peak stands first on purpose: std::max and std::min return their first argument when the
  // other is NaN, so such a level is passed over.
  input_peak = std::max(input_peak, frame.input_db);
  output_peak = std::max(output_peak, frame.output_db);
  reduction_peak = std::min(reduction_peak, frame.gain_reduction_db);
  if (frame.sample_rate > 0 && frame.samples > 0)
  {
    seconds += frame.samples / static_cast<double>(frame.sample_rate);
  }
  return learn_finished;
}

void GateReadings::Settle()
{
  // 480 samples at 48000 Hz are 0.01 s, a fall of 0.2 dB; without samples the meters hold.
  const auto fall = static_cast<float>(20 * seconds);
  input_meter_db = std::max(input_peak, input_meter_db - fall);
  output_meter_db = std::max(output_peak, output_meter_db - fall);
  reduction_meter_db = std::min(reduction_peak, std::min(0.0f, reduction_meter_db + fall));
  input_peak = -100;
  output_peak = -100;
  reduction_peak = 0;
  seconds = 0;
}
} // namespace Varo
