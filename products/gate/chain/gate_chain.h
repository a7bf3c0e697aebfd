#pragma once

#include "products/gate/chain/gate_learn.h"
#include "products/gate/parameters/gate_settings.h"

#include <cstdint>
#include <memory>

namespace Varo
{
// What the gate is doing, for meters and the editor.
enum class GateState
{
  closed,
  hold,
  open
};

// Read after each `process` call; every figure covers that call's samples.
struct GateMeters
{
  // The deepest gain reduction applied, in dB (0 or below, -100 at the most).
  double gain_reduction_db = 0;
  // Peak levels of the main input and the output, in dB, -100 at the least.
  double input_db = -100;
  double output_db = -100;
  // Where the gain is headed at the end of the call, the most open of any
  // channel: a ducker pulling down is closed.
  GateState state = GateState::closed;
  // The external key, selected and connected, has carried something other
  // than digital silence within the last 100 ms.
  bool sidechain_present = false;
  // The linked detector level at the end of the call, in dB.
  double detector_db = -100;
};

// The whole audio path of the gate for one or two channels: sidechain
// filters, detector with stereo link, gain computer, smoother, lookahead
// delay, gain, dry/wet, output gain and the bypass crossfade, built from
// Varo filters. `setup` allocates; everything else is real-time safe.
class GateChain
{
public:
  GateChain();
  ~GateChain();
  GateChain(const GateChain&) = delete;
  GateChain& operator=(const GateChain&) = delete;

  // Sizes every buffer for blocks of up to `max_block` samples and lookahead
  // up to its maximum, and resets the state.
  void setup(double sample_rate, int channels, int sidechain_channels, int64_t max_block);
  // Back to silence: detector, smoother, hold, delay and glides settled.
  void reset();

  // Takes effect from the next sample processed. Gliding values (Mix,
  // Output, cutoffs, bypass) move from where they are.
  void set(const GateSettings& settings);

  // The lookahead delay in samples for the settings last given.
  int64_t latency_samples() const;
  // The same for a Lookahead in ms at a rate: what a host is told before the
  // settings reach the audio thread.
  static int64_t latency_samples(double lookahead_ms, double sample_rate);

  // `input` and `output` hold `channels` arrays of `frames` samples (they may
  // be the same arrays). `sidechain` holds `sidechain_channels` arrays, or is
  // null when the host gave no active sidechain bus. `frames` is at most
  // `max_block`.
  void process(const double* const* input, double* const* output, const double* const* sidechain, int64_t frames);

  const GateMeters& meters() const;

  // Starts listening; the result arrives after 3 to 12 seconds of audio.
  void start_learn();
  // The outcome so far. A finished result (`set` or `no_quiet_passage`) is
  // handed out once, then the outcome returns to `none`.
  LearnResult take_learn_result();

private:
  struct Graph;
  std::unique_ptr<Graph> graph;
};
} // namespace Varo
