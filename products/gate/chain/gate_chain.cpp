#include "products/gate/chain/gate_chain.h"

#include "dsp/butterworth_filter.h"
#include "dsp/code_path.h"
#include "dsp/delay_filter.h"
#include "dsp/dry_wet_filter.h"
#include "dsp/gain_computer_filter.h"
#include "dsp/gain_smoother_filter.h"
#include "dsp/in_channels_filter.h"
#include "dsp/level_detector_filter.h"
#include "dsp/time_conversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Varo
{
namespace
{
// Mix, Output and Listen glide over this; Bypass crossfades over its own time.
constexpr double glide_ms = 5;
constexpr double bypass_fade_ms = 5;
// Sidechain cutoffs glide over this: long enough that a jump does not click.
constexpr double cutoff_glide_ms = 20;
// A key that has been digital silence this long is reported absent.
constexpr double sidechain_silence_ms = 100;
// RMS detection opens on a transient whose peaks stand this far above the
// mean: further than a steady tone's or a noise's stand above theirs.
constexpr double crest_allowance_db = 12;

// At the lowest Range the curve bottoms out this far below it, and every gain
// at or below the lowest Range mutes: the smoothed gain crosses it in a
// finite time rather than creeping towards it, so a closed gate gives zeros.
constexpr double mute_margin_db = 1;
constexpr double meter_floor_db = -100;

double decibels_of(double amplitude)
{
  return amplitude > 0 ? std::max(meter_floor_db, 20 * std::log10(amplitude)) : meter_floor_db;
}

// The meters' extremes four samples at a time, on either code path: written
// as the comparison a vector maximum or minimum makes, so that a NaN is passed
// over the same way in every lane and every order gives the same extreme.
using Four = double __attribute__((vector_size(32)));
using FourBits = int64_t __attribute__((vector_size(32)));

// The peak of `count` samples, `copying` them to `to` in the same pass.
template <bool copying>
double peak_of(const double* from, int64_t count, double* to)
{
  return on_code_path(
    [](const double* from, int64_t count, double* to) __attribute__((always_inline)) {
      const FourBits magnitude = FourBits{} + 0x7fffffffffffffff;
      Four peaks = {};
      int64_t i = 0;
      for (; i + 4 <= count; i += 4)
      {
        Four v;
        __builtin_memcpy(&v, from + i, sizeof v);
        if constexpr (copying)
        {
          __builtin_memcpy(to + i, &v, sizeof v);
        }
        const Four size = reinterpret_cast<Four>(reinterpret_cast<FourBits>(v) & magnitude);
        peaks = size > peaks ? size : peaks;
      }
      double peak = 0;
      for (int lane = 0; lane < 4; ++lane)
      {
        peak = peaks[lane] > peak ? peaks[lane] : peak;
      }
      for (; i < count; ++i)
      {
        if constexpr (copying)
        {
          to[i] = from[i];
        }
        const double size = std::abs(from[i]);
        peak = size > peak ? size : peak;
      }
      return peak;
    },
    from, count, to);
}

// The lowest of `count` samples, or 0 when all lie above it.
double lowest_of(const double* x, int64_t count)
{
  return on_code_path(
    [](const double* x, int64_t count) __attribute__((always_inline)) {
      Four lowest_four = {};
      int64_t i = 0;
      for (; i + 4 <= count; i += 4)
      {
        Four v;
        __builtin_memcpy(&v, x + i, sizeof v);
        lowest_four = v < lowest_four ? v : lowest_four;
      }
      double lowest = 0;
      for (int lane = 0; lane < 4; ++lane)
      {
        lowest = lowest_four[lane] < lowest ? lowest_four[lane] : lowest;
      }
      for (; i < count; ++i)
      {
        lowest = x[i] < lowest ? x[i] : lowest;
      }
      return lowest;
    },
    x, count);
}

// Values beyond what the gate means by a setting are brought to the nearest
// it does, NaN to the default (a filter would keep its last value); the
// controls' own ranges are the module's to keep.
double within(double value, double low, double high, double fallback)
{
  return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

GateSettings sanitized(const GateSettings& given)
{
  constexpr double huge = 1e6;
  const GateSettings defaults;
  GateSettings s = given;
  s.threshold_db = within(s.threshold_db, -huge, huge, defaults.threshold_db);
  s.hysteresis_db = within(s.hysteresis_db, 0, huge, defaults.hysteresis_db);
  s.ratio = within(s.ratio, 1, huge, defaults.ratio);
  s.knee_db = within(s.knee_db, 0, huge, defaults.knee_db);
  s.range_db = within(s.range_db, GateSettings::range_floor_db, 0, defaults.range_db);
  s.attack_ms = within(s.attack_ms, 0, huge, defaults.attack_ms);
  s.hold_ms = within(s.hold_ms, 0, huge, defaults.hold_ms);
  s.release_ms = within(s.release_ms, 0, huge, defaults.release_ms);
  s.lookahead_ms = within(s.lookahead_ms, 0, GateSettings::max_lookahead_ms, defaults.lookahead_ms);
  s.reactivity_ms = within(s.reactivity_ms, 0, huge, defaults.reactivity_ms);
  s.sidechain_highpass_hz =
    within(s.sidechain_highpass_hz, GateSettings::highpass_off_hz, huge, defaults.sidechain_highpass_hz);
  s.sidechain_lowpass_hz =
    within(s.sidechain_lowpass_hz, 1, GateSettings::lowpass_off_hz, defaults.sidechain_lowpass_hz);
  s.stereo_link = within(s.stereo_link, 0, 1, defaults.stereo_link);
  s.mix = within(s.mix, 0, 1, defaults.mix);
  // Output gains up to 10^30 stay far from overflowing a factor.
  s.output_db = within(s.output_db, -600, 600, defaults.output_db);
  return s;
}

// The range the curve bottoms out at: at the lowest Range a little below
// it, so that the smoothed gain reaches the mute level.
double curve_floor(const GateSettings& settings)
{
  return settings.range_db <= GateSettings::range_floor_db ? GateSettings::range_floor_db - mute_margin_db
                                                           : settings.range_db;
}
} // namespace

struct GateChain::Graph
{
  Graph(double sample_rate, int channels, int sidechain_channels, int64_t max_block);

  void apply(const GateSettings& given);
  void reset();
  void run(const double* const* input, double* const* output, const double* const* sidechain, int64_t offset,
           int64_t frames);
  // Points the filters' first input at the main input or at the sidechain.
  void choose_source(const double* const* sidechain, int64_t offset, int64_t frames);
  void measure(int64_t frames);

  double rate;
  int channels;
  int sidechain_channels;
  int64_t max_block;
  GateSettings settings;

  InChannelsFilter<double> main_input;
  InChannelsFilter<double> sidechain_input;
  ButterworthFilter<double> highpass;
  ButterworthFilter<double> lowpass;
  LevelDetectorFilter<double> detector;
  GainComputerFilter<double> computer;
  GainSmootherFilter<double> smoother;
  DelayFilter<double> delay;
  // What SC listen sends out, delayed as the main signal is.
  DelayFilter<double> key_delay;
  DryWetFilter<double> mix;

  // The key per channel when the sidechain's channels do not match the main ones.
  std::vector<std::vector<double>> sidechain_blend;
  bool sidechain_linked = false;
  int64_t silence_window;
  int64_t silent_samples;

  GateMeters meters;
  // Reset, and nothing processed since.
  bool at_rest = true;
  GateLearn learn;
  std::vector<const double*> learn_levels;
};

GateChain::Graph::Graph(double sample_rate, int channels, int sidechain_channels, int64_t max_block)
  : rate(sample_rate), channels(channels), sidechain_channels(sidechain_channels), max_block(max_block),
    main_input(channels), sidechain_input(channels), highpass(channels, ButterworthFilter<double>::Response::high_pass),
    lowpass(channels, ButterworthFilter<double>::Response::low_pass), detector(channels), computer(channels),
    smoother(channels, true), delay(channels), key_delay(channels),
    mix(channels, DryWetFilter<double>::Wet::decibel_gain),
    sidechain_blend(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(max_block))),
    silence_window(samples_in(sidechain_silence_ms, sample_rate)), silent_samples(silence_window), learn(sample_rate),
    learn_levels(static_cast<size_t>(channels))
{
  for (int channel = 0; channel < channels; ++channel)
  {
    delay.connect_input(channel, main_input, channel);
    highpass.connect_input(channel, main_input, channel);
    lowpass.connect_input(channel, highpass, channel);
    detector.connect_input(channel, lowpass, channel);
    computer.connect_input(channel, detector, channel);
    smoother.connect_input(channel, computer, channel);
    smoother.connect_input(channels + channel, computer, channels + channel);
    mix.connect_input(3 * channel, smoother, channel);
    mix.connect_input(3 * channel + 1, delay, channel);
    key_delay.connect_input(channel, lowpass, channel);
    mix.connect_input(3 * channel + 2, key_delay, channel);
  }
  const auto whole_rate = static_cast<int32_t>(std::lround(sample_rate));
  for (BaseFilter* filter : std::initializer_list<BaseFilter*>{
         &main_input, &sidechain_input, &highpass, &lowpass, &detector, &computer, &smoother, &delay, &key_delay, &mix})
  {
    filter->set_input_rate(whole_rate);
    filter->set_output_rate(whole_rate);
  }
  // The times and frequencies they are given are worked out at the exact rate.
  highpass.set_sample_rate(sample_rate);
  lowpass.set_sample_rate(sample_rate);
  detector.set_sample_rate(sample_rate);
  computer.set_sample_rate(sample_rate);
  smoother.set_sample_rate(sample_rate);
  delay.set_sample_rate(sample_rate);
  key_delay.set_sample_rate(sample_rate);
  mix.set_sample_rate(sample_rate);
  delay.set_max_delay(GateSettings::max_lookahead_ms);
  key_delay.set_max_delay(GateSettings::max_lookahead_ms);
  detector.set_crest_allowance(crest_allowance_db);
  mix.set_mute_level(GateSettings::range_floor_db);
  highpass.set_glide(cutoff_glide_ms);
  lowpass.set_glide(cutoff_glide_ms);
  mix.set_glide(glide_ms);
  mix.set_bypass_fade(bypass_fade_ms);
}

void GateChain::Graph::apply(const GateSettings& given)
{
  const GateSettings s = sanitized(given);
  settings = s;

  highpass.set_order(s.sidechain_slope_24 ? 4 : 2);
  highpass.set_cutoff(s.sidechain_highpass_hz);
  highpass.set_active(s.sidechain_highpass_hz > GateSettings::highpass_off_hz);
  lowpass.set_order(s.sidechain_slope_24 ? 4 : 2);
  lowpass.set_cutoff(s.sidechain_lowpass_hz);
  lowpass.set_active(s.sidechain_lowpass_hz < GateSettings::lowpass_off_hz);

  detector.set_detection(s.detector == GateSettings::Detector::peak ? LevelDetectorFilter<double>::Detection::peak
                                                                    : LevelDetectorFilter<double>::Detection::rms);
  detector.set_time_constant(s.reactivity_ms);
  detector.set_link(s.stereo_link);

  computer.set_threshold(s.threshold_db);
  computer.set_hysteresis(s.hysteresis_db);
  computer.set_ratio(s.ratio);
  computer.set_knee(s.knee_db);
  computer.set_range(curve_floor(s));
  computer.set_hold(s.hold_ms);
  computer.set_mode(s.mode == GateSettings::Mode::gate ? GainComputerFilter<double>::Mode::gate
                                                       : GainComputerFilter<double>::Mode::duck);

  smoother.set_attack(s.attack_ms);
  smoother.set_release(s.release_ms);
  // A ducker's attack pulls the music down.
  smoother.set_attack_falls(s.mode == GateSettings::Mode::duck);

  delay.set_delay(s.lookahead_ms);
  key_delay.set_delay(s.lookahead_ms);

  mix.set_mix(s.mix);
  mix.set_gain(s.output_db);
  mix.set_listen(s.sidechain_listen);
  mix.set_bypass(s.bypass);
  // Settings that arrive before the first sample after a reset start from
  // their own rest, as a host sends its values with the first block: a
  // ducker set up so then does not fade in from a gate's range.
  if (at_rest)
  {
    reset();
  }
}

void GateChain::Graph::reset()
{
  highpass.reset();
  lowpass.reset();
  detector.reset();
  computer.reset();
  // Silence leaves a gate closed at its range and a ducker open.
  const bool gate_mode = settings.mode == GateSettings::Mode::gate;
  smoother.reset(gate_mode ? curve_floor(settings) : 0.0);
  delay.reset();
  key_delay.reset();
  mix.reset();
  silent_samples = silence_window;
  meters = GateMeters{};
  at_rest = true;
}

// An active key is listened to whatever it carries: a key that is digital
// silence between its phrases keeps a gate closed and ducks nothing, rather
// than handing the decision back to the main input.
void GateChain::Graph::choose_source(const double* const* sidechain, int64_t offset, int64_t frames)
{
  const bool external = settings.external_sidechain && sidechain != nullptr && sidechain_channels > 0;
  if (external)
  {
    int64_t last_sound = -1;
    for (int c = 0; c < sidechain_channels; ++c)
    {
      const double* key = sidechain[c] + offset;
      for (int64_t i = frames - 1; i > last_sound; --i)
      {
        if (key[i] != 0)
        {
          last_sound = i;
          break;
        }
      }
    }
    silent_samples = last_sound >= 0 ? frames - 1 - last_sound : std::min(silent_samples + frames, silence_window);
    meters.sidechain_present = silent_samples < silence_window;
    for (int c = 0; c < channels; ++c)
    {
      if (sidechain_channels == channels)
      {
        sidechain_input.attach(c, sidechain[c] + offset);
        continue;
      }
      if (channels > 1)
      {
        sidechain_input.attach(c, sidechain[c % sidechain_channels] + offset);
        continue;
      }
      // A single main channel hears the mean of the key's channels.
      double* blend = sidechain_blend[static_cast<size_t>(c)].data();
      for (int64_t i = 0; i < frames; ++i)
      {
        double sum = 0;
        for (int k = 0; k < sidechain_channels; ++k)
        {
          sum += sidechain[k][offset + i];
        }
        blend[i] = sum / sidechain_channels;
      }
      sidechain_input.attach(c, blend);
    }
  }
  else
  {
    silent_samples = silence_window;
    meters.sidechain_present = false;
  }
  if (external != sidechain_linked)
  {
    for (int c = 0; c < channels; ++c)
    {
      highpass.connect_input(c, external ? sidechain_input : main_input, c);
    }
    sidechain_linked = external;
  }
}

void GateChain::Graph::measure(int64_t frames)
{
  double lowest = meters.gain_reduction_db;
  double detector_db = LevelDetectorFilter<double>::floor_db;
  GateState state = GateState::closed;
  for (int c = 0; c < channels; ++c)
  {
    // Linked channels get the first one's gains passed on.
    const double* gains = smoother.output_array(c);
    if (c == 0 || gains != smoother.output_array(c - 1))
    {
      lowest = std::min(lowest, lowest_of(gains, frames));
    }
    detector_db = std::max(detector_db, detector.output_array(c)[frames - 1]);
    switch (computer.state(c))
    {
    case GainComputerFilter<double>::State::open: state = GateState::open; break;
    case GainComputerFilter<double>::State::hold: state = state == GateState::open ? state : GateState::hold; break;
    case GainComputerFilter<double>::State::closed: break;
    }
  }
  // A bypassed gate reduces nothing, whatever its detector would have it do.
  meters.gain_reduction_db = settings.bypass ? 0.0 : std::clamp(lowest, meter_floor_db, 0.0);
  meters.detector_db = std::max(meter_floor_db, detector_db);
  meters.state = state;
}

void GateChain::Graph::run(const double* const* input, double* const* output, const double* const* sidechain,
                           int64_t offset, int64_t frames)
{
  double loudest_input = 0;
  for (int c = 0; c < channels; ++c)
  {
    loudest_input = std::max(loudest_input, peak_of<false>(input[c] + offset, frames, nullptr));
    main_input.attach(c, input[c] + offset);
  }
  meters.input_db = std::max(meters.input_db, decibels_of(loudest_input));
  choose_source(sidechain, offset, frames);
  at_rest = false;

  mix.process_block(frames);
  // The input was read into the graph above, so the output may overwrite it.
  double loudest_output = 0;
  for (int c = 0; c < channels; ++c)
  {
    loudest_output = std::max(loudest_output, peak_of<true>(mix.output_array(c), frames, output[c] + offset));
  }
  meters.output_db = std::max(meters.output_db, decibels_of(loudest_output));
  measure(frames);
  if (learn.listening())
  {
    for (int c = 0; c < channels; ++c)
    {
      learn_levels[static_cast<size_t>(c)] = detector.output_array(c);
    }
    learn.listen(learn_levels.data(), channels, frames, settings.hysteresis_db);
  }
}

GateChain::GateChain()
{
  setup(44100, 2, 0, 4096);
}

GateChain::~GateChain() = default;

void GateChain::setup(double sample_rate, int channels, int sidechain_channels, int64_t max_block)
{
  const GateSettings kept = graph ? graph->settings : GateSettings{};
  const LearnResult learning = graph ? graph->learn.result() : LearnResult{};
  auto fresh = std::make_unique<Graph>(sample_rate, std::max(1, channels), std::max(0, sidechain_channels),
                                       std::max<int64_t>(1, max_block));
  fresh->apply(kept);
  // Every buffer of the graph sized now, so that processing never allocates.
  // The sidechain source is not upstream of the output until a block picks it.
  fresh->sidechain_input.reserve(fresh->max_block);
  fresh->mix.reserve(fresh->max_block);
  fresh->reset();
  graph = std::move(fresh);
  // A Learn in progress starts over at the new rate; a result not yet
  // handed out stays.
  if (learning.outcome == LearnOutcome::listening)
  {
    graph->learn.start();
  }
  else
  {
    graph->learn.restore(learning);
  }
}

// A Learn in progress goes on: it listens to whatever audio comes.
void GateChain::reset()
{
  graph->reset();
}

void GateChain::set(const GateSettings& settings)
{
  graph->apply(settings);
}

int64_t GateChain::latency_samples() const
{
  return latency_samples(graph->settings.lookahead_ms, graph->rate);
}

// Within the delay's memory, rounded as the delay rounds.
int64_t GateChain::latency_samples(double lookahead_ms, double sample_rate)
{
  return std::min(samples_in(lookahead_ms, sample_rate), samples_in(GateSettings::max_lookahead_ms, sample_rate));
}

void GateChain::process(const double* const* input, double* const* output, const double* const* sidechain,
                        int64_t frames)
{
  Graph& g = *graph;
  g.meters = GateMeters{};
  for (int64_t done = 0; done < frames;)
  {
    const int64_t size = std::min(frames - done, g.max_block);
    g.run(input, output, sidechain, done, size);
    done += size;
  }
}

const GateMeters& GateChain::meters() const
{
  return graph->meters;
}

void GateChain::start_learn()
{
  graph->learn.start();
}

LearnResult GateChain::take_learn_result()
{
  return graph->learn.take_result();
}
} // namespace Varo
