/*
 * Runs the gate over test material and reduces what comes out to a few figures. RunGate feeds a
 * fresh GateChain block by block and notes the output, the meters after each block and a gain for
 * each sample; LearnFrom does the same for Learn and stops at its result. The Measure functions
 * choose settings, call these two and compare output with input by energy, gain or gate state. No
 * state passes from one measurement to the next.
 */
#include "support/gate_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace Varo::Testing
{
namespace
{
// Stands for an event that did not happen within a measurement, and its negative is below any
// finite correlation in LagOf.
constexpr double never = std::numeric_limits<double>::infinity();
// A gain figure from a ratio, -200 for none.
double RatioDb(double ratio)
{
  // The sign is dropped, so 0.5 and -0.5 both give about -6 dB.
  return ratio != 0 ? 20 * std::log10(std::abs(ratio)) : -200;
}

size_t SamplesOf(double milliseconds, double sample_rate)
{
  // Rounds to the nearest sample: 1 ms at 44100 Hz is 44.1 and becomes 44.
  return static_cast<size_t>(std::llround(milliseconds * sample_rate / 1000));
}

double MillisecondsOf(double samples, double sample_rate)
{
  return samples * 1000 / sample_rate;
}

// The two begins differ when the output lags the input. The sums stop where either signal ends,
// and an input without energy gives 0 dB.
double EnergyRatioDb(const Signal& output, size_t output_begin, const Signal& input, size_t input_begin, size_t length)
{
  double in = 0, out = 0;
  for (size_t i = 0; i < length && input_begin + i < input.size() && output_begin + i < output.size(); ++i)
  {
    in += input[input_begin + i] * input[input_begin + i];
    out += output[output_begin + i] * output[output_begin + i];
  }
  return in > 0 ? DecibelsFromPower(out / in) : 0;
}

// Runs of true in a mask.
std::vector<Span> RunsOf(const Mask& mask)
{
  std::vector<Span> runs;
  for (size_t i = 0; i < mask.size(); ++i)
  {
    if (!mask[i])
    {
      continue;
    }
    // Spans are half-open, so a run goes on when its end equals this index: the mask 0 1 1 0 1
    // gives {1, 3} and {4, 5}.
    if (!runs.empty() && runs.back().end == i)
    {
      runs.back().end = i + 1;
    }
    else
    {
      runs.push_back({i, i + 1});
    }
  }
  return runs;
}

// The music's reduction over the silences of the key, whole and settled.
std::pair<double, double> ReductionOver(const std::vector<Span>& silences, const Signal& music, const Signal& output,
                                        size_t settle)
{
  // Energy is summed over all silences before the ratio is taken, so a long or loud one weighs
  // more than it would in a mean of decibels.
  double in = 0, out = 0, settled_in = 0, settled_out = 0;
  for (const Span& silence : silences)
  {
    for (size_t i = silence.begin; i < silence.end; ++i)
    {
      in += music[i] * music[i];
      out += output[i] * output[i];
      // The settled sums leave out the first `settle` samples of each silence; a silence no longer
      // than that adds nothing to them.
      if (i >= silence.begin + settle)
      {
        settled_in += music[i] * music[i];
        settled_out += output[i] * output[i];
      }
    }
  }
  return {DecibelsFromPower(out / in), DecibelsFromPower(settled_out / settled_in)};
}

// The lag of `delayed` behind `original` within [0, longest], by the
// largest cross-correlation.
int64_t LagOf(const Signal& original, const Signal& delayed, size_t longest)
{
  // Shortening by the longest lag keeps `i + lag` inside `delayed` and gives every lag the same
  // number of products. Both signals must be longer than `longest`, or the unsigned subtraction
  // wraps.
  const size_t length = std::min(original.size(), delayed.size()) - longest;
  double best = -never;
  size_t best_lag = 0;
  for (size_t lag = 0; lag <= longest; ++lag)
  {
    double sum = 0;
    for (size_t i = 0; i < length; ++i)
    {
      sum += original[i] * delayed[i + lag];
    }
    // Only a larger sum replaces the best, so of equal ones the shortest lag wins.
    if (sum > best)
    {
      best = sum;
      best_lag = lag;
    }
  }
  return static_cast<int64_t>(best_lag);
}
} // namespace

const char* LearnOutcomeName(LearnOutcome outcome)
{
  switch (outcome)
  {
  case LearnOutcome::none: return "none";
  case LearnOutcome::listening: return "still listening";
  case LearnOutcome::set: return "set";
  case LearnOutcome::no_quiet_passage: return "no quiet passage";
  }
  return "?";
}

double Worst(const std::vector<double>& values)
{
  // The figures are decibels of energy kept, so the worst is the lowest. No values give 0.
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double Mean(const std::vector<double>& values)
{
  double sum = 0;
  for (double value : values)
  {
    sum += value;
  }
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Sidechain pointers are made only when there is a key. The first channel sets the length, so the
// other channels and the key must be at least as long.
GateRun RunGate(const GateSettings& settings, const Channels& input, const Channels* key, double sample_rate)
{
  GateChain chain;
  chain.set(settings);
  chain.setup(sample_rate, static_cast<int>(input.size()), key ? static_cast<int>(key->size()) : 0, host_block);
  const size_t length = input[0].size();
  GateRun run;
  run.output.assign(input.size(), Signal(length));
  std::vector<const double*> in(input.size()), sidechain(key ? key->size() : 0);
  std::vector<double*> out(input.size());
  for (size_t done = 0; done < length;)
  {
    // The last block takes what is left, so block_ends closes exactly at the signal's length.
    const size_t size = std::min<size_t>(host_block, length - done);
    for (size_t c = 0; c < input.size(); ++c)
    {
      in[c] = input[c].data() + done;
      out[c] = run.output[c].data() + done;
    }
    for (size_t c = 0; c < sidechain.size(); ++c)
    {
      sidechain[c] = (*key)[c].data() + done;
    }
    chain.process(in.data(), out.data(), key ? sidechain.data() : nullptr, static_cast<int64_t>(size));
    done += size;
    run.block_ends.push_back(done);
    // The meters are read after the block is processed, so entry b describes the gate at
    // block_ends[b].
    run.meters.push_back(chain.meters());
  }

  // Gain is output over input on the first channel, with the input moved back by the chain's
  // latency so that both belong to the same moment.
  const auto delay = static_cast<size_t>(chain.latency_samples());
  run.gain_db.resize(length);
  // Samples before the first that says anything take its gain.
  double gain = 0;
  // Looks ahead for the first usable ratio, so that a silent start does not read as some other
  // gain. An input that is silent throughout keeps 0 dB.
  for (size_t n = delay; n < length; ++n)
  {
    if (std::abs(input[0][n - delay]) > 1e-15)
    {
      gain = RatioDb(run.output[0][n] / input[0][n - delay]);
      break;
    }
  }
  for (size_t n = 0; n < length; ++n)
  {
    const double dry = n >= delay ? input[0][n - delay] : 0;
    // Where the input is (near) 0 its ratio says nothing.
    if (std::abs(dry) > 1e-15)
    {
      // An output of 0.25 for an input of 0.5 gives about -6 dB. Between usable samples the last
      // gain is held.
      gain = RatioDb(run.output[0][n] / dry);
    }
    run.gain_db[n] = gain;
  }
  return run;
}

GateRun RunGate(const GateSettings& settings, const Signal& input, const Signal* key, double sample_rate)
{
  // The copy must live until the call returns, since the other RunGate takes a pointer to it.
  const Channels keys = key ? Channels{*key} : Channels{};
  return RunGate(settings, Channels{input}, key ? &keys : nullptr, sample_rate);
}

LearnRun LearnFrom(const GateSettings& settings, const Signal& signal, size_t start, double sample_rate)
{
  GateChain chain;
  chain.set(settings);
  chain.setup(sample_rate, 1, 0, host_block);
  Signal output(host_block);
  LearnRun run;
  // If the signal ends before Learn does, this outcome is what the caller gets.
  run.result.outcome = LearnOutcome::listening;
  bool learning = false;
  size_t learn_start = 0;
  for (size_t done = 0; done < signal.size();)
  {
    // Pressed while the material plays, as a user does.
    if (!learning && done >= start)
    {
      // Learn starts at the first block boundary at or after `start`: with blocks of 512, a start
      // of 1000 means sample 1024.
      chain.start_learn();
      learning = true;
      learn_start = done;
    }
    const size_t size = std::min<size_t>(host_block, signal.size() - done);
    const double* in = signal.data() + done;
    double* out = output.data();
    chain.process(&in, &out, nullptr, static_cast<int64_t>(size));
    done += size;
    if (learning)
    {
      const LearnResult result = chain.take_learn_result();
      // The time runs to the end of the block that brought the result, so it is exact only to a
      // block.
      run.seconds_heard = static_cast<double>(done - learn_start) / sample_rate;
      if (result.outcome == LearnOutcome::set || result.outcome == LearnOutcome::no_quiet_passage)
      {
        run.result = result;
        return run;
      }
    }
  }
  return run;
}

// Two runs: the first, with fixed times and range, gives how fast each phrase ducks the music and
// how soon it returns; the second, with default settings, gives the steepest rise.
DuckFigures MeasureDuck(const KeyedMusicMaterial& material, const Signal& key)
{
  const double rate = material.sample_rate;
  GateSettings settings;
  settings.mode = GateSettings::Mode::duck;
  settings.external_sidechain = true;
  settings.attack_ms = 10;
  settings.hold_ms = 200;
  settings.release_ms = 300;
  settings.range_db = -15;
  settings.threshold_db = -35;
  const GateRun run = RunGate(settings, material.music, &key, rate);
  const size_t hold = SamplesOf(settings.hold_ms, rate);

  DuckFigures figures;
  for (size_t p = 0; p < material.phrases.size(); ++p)
  {
    const Span& phrase = material.phrases[p];
    const size_t next = p + 1 < material.phrases.size() ? material.phrases[p + 1].begin : run.gain_db.size();
    // A phrase cut short by the end leaves no room to come back.
    if (next < phrase.end + SamplesOf(1000, rate))
    {
      continue;
    }
    size_t down = phrase.begin;
    // Down means a gain of -12 dB or lower, 3 dB short of the -15 dB range, so the slow last
    // stretch of the attack does not count.
    while (down < phrase.end + hold && run.gain_db[down] > -12)
    {
      ++down;
    }
    figures.down_ms.push_back(down < phrase.end + hold ? MillisecondsOf(static_cast<double>(down - phrase.begin), rate)
                                                       : never);
    // The search for the return starts no earlier than the ducking itself; otherwise the gain near
    // 0 dB before it would pass for the return.
    size_t back = std::max(phrase.end, down);
    while (back < next && run.gain_db[back] < -1)
    {
      ++back;
    }
    // Converted before subtracting because the gain may be back before the hold is over, which
    // gives a negative time. At 48000 Hz, a return 24000 samples after the phrase, less 9600 of
    // hold, is 300 ms.
    figures.back_after_hold_ms.push_back(
      back < next ? MillisecondsOf(static_cast<double>(back) - static_cast<double>(phrase.end + hold), rate) : never);
  }

  GateSettings defaults;
  defaults.mode = GateSettings::Mode::duck;
  defaults.external_sidechain = true;
  const GateRun default_run = RunGate(defaults, material.music, &key, rate);
  const size_t millisecond = SamplesOf(1, rate);
  // The window of 1 ms slides sample by sample, so a rise is found wherever it starts; falls do
  // not lower the figure.
  for (size_t n = 0; n + millisecond < default_run.gain_db.size(); ++n)
  {
    figures.fastest_rise_db_per_ms =
      std::max(figures.fastest_rise_db_per_ms, default_run.gain_db[n + millisecond] - default_run.gain_db[n]);
  }
  return figures;
}

KeyedGateFigures MeasureKeyedGate(const KeyedMusicMaterial& material)
{
  const double rate = material.sample_rate;
  GateSettings settings;
  settings.external_sidechain = true;
  const std::vector<Span> silences = RunsOf(material.key_silent);
  // A pause counts as settled after the hold and two releases: 50 ms and 100 ms would make 250 ms,
  // or 12000 samples at 48000 Hz.
  const size_t settle = SamplesOf(settings.hold_ms + 2 * settings.release_ms, rate);
  KeyedGateFigures figures;
  // Both runs share music and settings and differ only in the key, so a gap between their figures
  // comes from what fills the key's silences.
  const Signal gated_by_silent_key = RunGate(settings, material.music, &material.key_silent_gaps, rate).output[0];
  const Signal gated_by_floored_key = RunGate(settings, material.music, &material.key_on_floor, rate).output[0];
  std::tie(figures.silent_key_db, figures.silent_key_settled_db) =
    ReductionOver(silences, material.music, gated_by_silent_key, settle);
  std::tie(figures.floored_key_db, figures.floored_key_settled_db) =
    ReductionOver(silences, material.music, gated_by_floored_key, settle);
  return figures;
}

WanderingFigures MeasureWandering(double seconds, unsigned seed)
{
  constexpr double rate = 48000;
  GateSettings settings;
  settings.hysteresis_db = 6;
  settings.hold_ms = 50;
  // The levels follow the settings, so a changed threshold or hysteresis moves the noise along;
  // with 6 dB of hysteresis the second one is 8 dB.
  const WanderingNoise wandering = WanderingNoiseAround(rate, seconds, settings.threshold_db - settings.hysteresis_db,
                                                        settings.hysteresis_db + 2, seed);
  const GateRun run = RunGate(settings, wandering.signal, nullptr, rate);

  WanderingFigures figures;
  size_t reduced = 0;
  bool dipping = false;
  for (size_t b = 0; b < run.meters.size(); ++b)
  {
    const GateState state = run.meters[b].state;
    // The gate counts as closed before the first block, so a first block that ends open is an
    // opening.
    const GateState before = b > 0 ? run.meters[b - 1].state : GateState::closed;
    figures.state_changes += state != before ? 1 : 0;
    // Only a step straight from closed to open between two blocks is an opening; one by way of
    // another state shows in state_changes alone.
    figures.openings += state == GateState::open && before == GateState::closed ? 1 : 0;
    if (state != GateState::open)
    {
      dipping = false;
      continue;
    }
    ++figures.open_blocks;
    const size_t end = run.block_ends[b];
    const size_t begin = b > 0 ? run.block_ends[b - 1] : 0;
    // The state is that of the block's end, so the gain is taken at the block's last sample.
    reduced += run.gain_db[end - 1] < -3 ? 1 : 0;
    // A block that opens the gate still holds the last of the closed gain.
    if (b == 0 || run.meters[b - 1].state != GateState::open)
    {
      continue;
    }
    const double lowest = *std::min_element(run.gain_db.begin() + static_cast<std::ptrdiff_t>(begin),
                                            run.gain_db.begin() + static_cast<std::ptrdiff_t>(end));
    const bool dips = lowest < -6;
    // A dip that lasts over several blocks counts once: lowest gains of -7, -8, -2 and -9 dB make
    // two dips.
    figures.dips_while_open += dips && !dipping ? 1 : 0;
    dipping = dips;
  }
  figures.open_reduced_share =
    figures.open_blocks ? static_cast<double>(reduced) / static_cast<double>(figures.open_blocks) : 0;
  return figures;
}

TransientFigures MeasureTransients(const DrumMaterial& material, const GateSettings& settings)
{
  const double rate = material.sample_rate;
  const GateRun run = RunGate(settings, material.signal, nullptr, rate);
  // Comes from the settings alone, as the chain that RunGate used is gone by now.
  const auto delay = static_cast<size_t>(GateChain::latency_samples(settings.lookahead_ms, rate));
  std::vector<double> first_1_ms, first_5_ms;
  TransientFigures figures;
  for (const DrumMaterial::Hit& hit : material.hits)
  {
    // The output is read later by the latency, so the same stretch of the hit is compared on both
    // sides.
    auto kept = [&](double milliseconds) {
      return EnergyRatioDb(run.output[0], hit.onset + delay, material.signal, hit.onset, SamplesOf(milliseconds, rate));
    };
    first_1_ms.push_back(kept(1));
    first_5_ms.push_back(kept(5));
    // A hit is kept when its first 5 ms lose no more than 3 dB, about half of their energy.
    figures.hits_kept += first_5_ms.back() >= -3 ? 1 : 0;
  }
  figures.hits = material.hits.size();
  figures.worst_1_ms_db = Worst(first_1_ms);
  figures.mean_1_ms_db = Mean(first_1_ms);
  figures.worst_5_ms_db = Worst(first_5_ms);
  figures.mean_5_ms_db = Mean(first_5_ms);
  return figures;
}

ToneFigures MeasureToneBelowThreshold(double frequency, double below_db, double seconds)
{
  constexpr double rate = 48000;
  const GateSettings settings;
  // The tone's level hangs on the default threshold, so it stays `below_db` under it if that
  // default changes. `seconds` must give at least one sample, since the highest gain is read
  // without a check.
  const GateRun run =
    RunGate(settings, SteadyTone(rate, seconds, frequency, settings.threshold_db - below_db), nullptr, rate);
  ToneFigures figures;
  for (const GateMeters& meters : run.meters)
  {
    figures.blocks_not_closed += meters.state != GateState::closed ? 1 : 0;
  }
  figures.highest_gain_db = *std::max_element(run.gain_db.begin(), run.gain_db.end());
  return figures;
}

SpeechLearnFigures MeasureSpeechLearn(const SpeechMaterial& material, double start_seconds)
{
  const double rate = material.sample_rate;
  GateSettings settings;
  SpeechLearnFigures figures;
  figures.learn = LearnFrom(settings, material.signal, SamplesOf(start_seconds * 1000, rate), rate);
  // Without a learned threshold the default stays, and the figures below then describe the gate at
  // that one.
  if (figures.learn.result.outcome == LearnOutcome::set)
  {
    settings.threshold_db = figures.learn.result.threshold_db;
  }
  figures.threshold_db = settings.threshold_db;
  const GateRun run = RunGate(settings, material.signal, nullptr, rate);

  const size_t frame = MaterialFrameLength(rate);
  const Mask audible = material.AudibleFrames();
  const size_t settle = SamplesOf(settings.hold_ms + 2 * settings.release_ms, rate);
  size_t audible_frames = 0, cut = 0, last_speech = 0;
  bool spoken = false;
  double pause_in = 0, pause_out = 0, settled_in = 0, settled_out = 0;
  for (size_t f = 0; f < material.frame_is_speech.size(); ++f)
  {
    const size_t begin = f * frame;
    if (audible[f])
    {
      ++audible_frames;
      // An audible frame is cut when it loses more than 6 dB, which leaves about a quarter of its
      // energy.
      cut += EnergyRatioDb(run.output[0], begin, material.signal, begin, frame) < -6 ? 1 : 0;
    }
    if (material.frame_is_speech[f])
    {
      for (size_t i = begin; i < begin + frame; ++i)
      {
        // Keeps the last sample that really holds speech, which may lie before the frame's end;
        // settling is counted from there.
        last_speech = material.speech_mask[i] ? i : last_speech;
      }
      spoken = true;
      continue;
    }
    double in = 0, out = 0;
    for (size_t i = begin; i < begin + frame; ++i)
    {
      in += material.signal[i] * material.signal[i];
      out += run.output[0][i] * run.output[0][i];
    }
    pause_in += in;
    pause_out += out;
    // Pauses before any speech count as settled at once. After speech that ended at sample 48000,
    // a settle of 12000 admits frames beginning at 60000 or later.
    if (!spoken || begin >= last_speech + settle)
    {
      settled_in += in;
      settled_out += out;
    }
  }
  figures.audible_cut_share = audible_frames ? static_cast<double>(cut) / static_cast<double>(audible_frames) : 0;
  figures.pause_reduction_db = DecibelsFromPower(pause_out / pause_in);
  figures.settled_pause_reduction_db = DecibelsFromPower(settled_out / settled_in);
  return figures;
}

DrumLearnFigures MeasureDrumLearn(const DrumMaterial& material)
{
  const double rate = material.sample_rate;
  GateSettings settings;
  DrumLearnFigures figures;
  figures.learn = LearnFrom(settings, material.signal, 0, rate);
  if (figures.learn.result.outcome == LearnOutcome::set)
  {
    settings.threshold_db = figures.learn.result.threshold_db;
  }
  figures.threshold_db = settings.threshold_db;
  const GateRun run = RunGate(settings, material.signal, nullptr, rate);
  size_t bleed_blocks = 0, open = 0;
  for (size_t b = 0; b < run.meters.size(); ++b)
  {
    const size_t end = run.block_ends[b];
    const size_t begin = b > 0 ? run.block_ends[b - 1] : 0;
    // A block counts only when every sample in it is bleed alone, so one that touches a hit cannot
    // make the gate look wrongly open.
    if (std::all_of(material.bleed_only.begin() + static_cast<std::ptrdiff_t>(begin),
                    material.bleed_only.begin() + static_cast<std::ptrdiff_t>(end), [](bool bleed) { return bleed; }))
    {
      ++bleed_blocks;
      open += run.meters[b].state == GateState::open ? 1 : 0;
    }
  }
  figures.bleed_open_share = bleed_blocks ? static_cast<double>(open) / static_cast<double>(bleed_blocks) : 0;
  // Measured with the same threshold as the bleed, so the two figures show both sides of what
  // Learn chose.
  figures.transients = MeasureTransients(material, settings);
  return figures;
}

// Finds the lag of the key when listened to and of the music on the main path, each by correlation
// with its source. 0 means both arrive together, above 0 that the key comes later.
int64_t ListenLagSamples(double sample_rate, double lookahead_ms)
{
  const Signal music = MusicBed(sample_rate, 1, -20, 7);
  const Signal key = SteadyNoise(sample_rate, 1, -20, 8);
  GateSettings settings;
  settings.external_sidechain = true;
  settings.lookahead_ms = lookahead_ms;
  // Leaves room for lags well past the expected one: a latency of 240 samples searches up to 544.
  const auto longest = 2 * static_cast<size_t>(GateChain::latency_samples(lookahead_ms, sample_rate)) + 64;
  settings.sidechain_listen = true;
  const int64_t key_lag = LagOf(key, RunGate(settings, music, &key, sample_rate).output[0], longest);
  settings.sidechain_listen = false;
  settings.mix = 0;
  const int64_t main_lag = LagOf(music, RunGate(settings, music, &key, sample_rate).output[0], longest);
  return key_lag - main_lag;
}

double SettledDifference(int channels)
{
  constexpr double rate = 48000;
  Channels input = {SteadyTone(rate, 2, 440, -6)};
  // Any count above 1 gives two channels, a tone and a noise.
  if (channels > 1)
  {
    input.push_back(SteadyNoise(rate, 2, -10, 11));
  }
  const GateRun run = RunGate(GateSettings{}, input, nullptr, rate);
  double largest = 0;
  for (size_t c = 0; c < input.size(); ++c)
  {
    // Only the second half is compared, from sample 48000 of 96000, so the gate has a second to
    // open. Samples are matched at the same index, so a latency would show as a difference.
    for (size_t n = input[c].size() / 2; n < input[c].size(); ++n)
    {
      largest = std::max(largest, std::abs(run.output[c][n] - input[c][n]));
    }
  }
  return largest;
}
} // namespace Varo::Testing
