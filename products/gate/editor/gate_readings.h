#pragma once

#include "products/gate/editor/level_frame.h"

#include <cstdint>
#include <optional>

namespace Varo
{
// What the levels from the audio thread say now: the meters, the detector's
// level and the gate's state, whether the sidechain is there, and Learn's
// floor. The meters rise at once and fall 20 dB a second, so peaks stay
// readable.
class GateReadings
{
public:
  // Takes one frame in; answers whether Learn has finished since the frame
  // before, which the first frame only tells where the count stands.
  bool Take(const LevelFrame& frame);
  // After the frames of one tick: the meters go to their peaks, or fall for
  // the time the frames covered.
  void Settle();

  float DetectorDb() const { return detector_db; }
  GateState State() const { return state; }
  bool SidechainPresent() const { return sidechain_present; }
  bool LearnFound() const { return learn_found; }
  float LearnFloorDb() const { return learn_floor_db; }
  float InputMeterDb() const { return input_meter_db; }
  float OutputMeterDb() const { return output_meter_db; }
  float ReductionMeterDb() const { return reduction_meter_db; }

private:
  float detector_db = -100;
  GateState state = GateState::closed;
  bool sidechain_present = false;
  bool learn_found = false;
  float learn_floor_db = -100;
  float input_meter_db = -100;
  float output_meter_db = -100;
  float reduction_meter_db = 0;
  // The Learn count of the last frame, none before the first.
  std::optional<std::uint32_t> learn_count;

  // Since the last Settle.
  float input_peak = -100;
  float output_peak = -100;
  float reduction_peak = 0;
  double seconds = 0;
};
} // namespace Varo
