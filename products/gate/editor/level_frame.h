#pragma once

#include "products/gate/chain/gate_chain.h"
#include "ui/core/spsc_queue.h"

#include <cmath>
#include <cstdint>

namespace Varo
{
// What the audio thread tells the editor after each processed block: the
// block's meters, and how much time it covered.
struct LevelFrame
{
  float input_db = -100;
  float output_db = -100;
  float gain_reduction_db = 0;
  float detector_db = -100;
  GateState state = GateState::closed;
  bool sidechain_present = false;
  // The last floor Learn found, kept in every frame so a dropped frame loses
  // nothing; `learn_found` is false until there is one.
  bool learn_found = false;
  float learn_floor_db = -100;
  // How many times Learn has finished, and whether the last time set the
  // threshold, to which value: the editor makes that an edit the host can undo.
  std::uint32_t learn_count = 0;
  bool learn_set = false;
  float learn_threshold_db = 0;
  std::int32_t samples = 0;
  float sample_rate = 44100;
};

// A level from a frame, or `fallback` where it is not a number.
inline float FiniteOr(float level, float fallback)
{
  return std::isfinite(level) ? level : fallback;
}

// About eight seconds' worth of 64-sample blocks at 48 kHz between two
// refreshes of a stalled editor; beyond that new frames are dropped.
using LevelQueue = SpscQueue<LevelFrame, 1024>;
} // namespace Varo
