#pragma once

#include "products/gate/chain/gate_chain.h"
#include "support/gate_material.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How VaroGate's audio path sounds on generated material: each figure runs
// the chain as a host does (blocks of 512) and measures what came out. The
// figures program prints them and the sound tests hold them to their targets.
namespace Varo::Testing
{
using Channels = std::vector<Signal>;

constexpr int64_t host_block = 512;

// The chain's output and, per sample of the first channel, its gain: the
// output over the input (delayed by the lookahead), in dB (-200 for none), the
// last gain held where the input is 0.
struct GateRun
{
  Channels output;
  std::vector<double> gain_db;
  // After each block: where it ends, and the meters.
  std::vector<size_t> block_ends;
  std::vector<GateMeters> meters;
};

GateRun RunGate(const GateSettings& settings, const Channels& input, const Channels* key, double sample_rate);
GateRun RunGate(const GateSettings& settings, const Signal& input, const Signal* key, double sample_rate);

// Learn from `start` on, block by block, until it gives a result or the
// signal ends (the outcome then is `listening`).
struct LearnRun
{
  LearnResult result;
  double seconds_heard = 0;
};

LearnRun LearnFrom(const GateSettings& settings, const Signal& signal, size_t start, double sample_rate);

// Ducking music under `key`, one of the material's keys (external sidechain, Attack 10 ms, Hold 200,
// Release 300, Range -15, Threshold -35): per phrase, the time from its onset
// until the music is 12 dB down, and from the end of Hold (the phrase's end
// plus 200 ms) until it is back within 1 dB (negative: back before Hold
// ended; infinite: never). At the defaults (Duck, external), the fastest
// rise of the gain over any 1 ms.
struct DuckFigures
{
  std::vector<double> down_ms;
  std::vector<double> back_after_hold_ms;
  double fastest_rise_db_per_ms = 0;
};

DuckFigures MeasureDuck(const KeyedMusicMaterial& material, const Signal& key);

// Gating music by the key (Gate, external, defaults): the music's reduction,
// as a power average, where the key is digital silence; over each whole
// silence, and settled (from Hold + 2 x Release after the key fell silent).
// The same with the key on its floor, over the same stretches.
struct KeyedGateFigures
{
  double silent_key_db = 0;
  double silent_key_settled_db = 0;
  double floored_key_db = 0;
  double floored_key_settled_db = 0;
};

KeyedGateFigures MeasureKeyedGate(const KeyedMusicMaterial& material);

// Noise wandering from 8 dB under to 8 dB over the closing level (defaults,
// Hysteresis 6, Hold 50), so that it passes the opening level now and then:
// state changes (meter 103, block by block), openings, dips of the gain of
// more than 6 dB within runs of blocks that say Open, and the share of Open
// blocks that end with more than 3 dB of reduction.
struct WanderingFigures
{
  size_t state_changes = 0;
  size_t openings = 0;
  size_t open_blocks = 0;
  size_t dips_while_open = 0;
  double open_reduced_share = 0;
};

WanderingFigures MeasureWandering(double seconds, unsigned seed);

// The energy of each hit kept in its first 1 and 5 ms (output over input, in
// dB; with lookahead, the output is read that much later), worst and mean.
struct TransientFigures
{
  double worst_1_ms_db = 0;
  double mean_1_ms_db = 0;
  double worst_5_ms_db = 0;
  double mean_5_ms_db = 0;
  // Hits whose first 5 ms lose no more than 3 dB.
  size_t hits_kept = 0;
  size_t hits = 0;
};

TransientFigures MeasureTransients(const DrumMaterial& material, const GateSettings& settings);

// A steady sine `below_db` under the threshold (RMS), defaults otherwise.
struct ToneFigures
{
  size_t blocks_not_closed = 0;
  double highest_gain_db = -200;
};

ToneFigures MeasureToneBelowThreshold(double frequency, double below_db, double seconds);

// Learn on speech from `start_seconds`, then the whole speech gated with the
// learned threshold (defaults otherwise): the share of clearly audible speech
// frames cut by more than 6 dB, and the pause frames' reduction as a power
// average, over all of them and settled (from Hold + 2 x Release after the
// last speech).
struct SpeechLearnFigures
{
  LearnRun learn;
  double threshold_db = 0;
  double audible_cut_share = 0;
  double pause_reduction_db = 0;
  double settled_pause_reduction_db = 0;
};

SpeechLearnFigures MeasureSpeechLearn(const SpeechMaterial& material, double start_seconds);

// Learn on drums from the start, then the drums gated with the learned
// threshold: the share of wholly bleed-only blocks that say Open, and the
// hits kept.
struct DrumLearnFigures
{
  LearnRun learn;
  double threshold_db = 0;
  double bleed_open_share = 0;
  TransientFigures transients;
};

DrumLearnFigures MeasureDrumLearn(const DrumMaterial& material);

// SC listen with a lookahead: where the key comes out, less where the main
// signal comes out (Mix 0 %), in samples, as cross-correlation finds them.
int64_t ListenLagSamples(double sample_rate, double lookahead_ms);

// An open, settled gate on a steady signal well over the threshold: the
// largest |output - input| over its last second.
double SettledDifference(int channels);

// "set", "no quiet passage" and so on.
const char* LearnOutcomeName(LearnOutcome outcome);

// The lowest and the mean of figures.
double Worst(const std::vector<double>& values);
double Mean(const std::vector<double>& values);
} // namespace Varo::Testing
