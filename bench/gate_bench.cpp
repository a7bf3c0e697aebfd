/*
 * Times the complete gate chain, then single filters on one channel. The Gate* benchmarks hand a
 * channel count and a signal to Gate(), which walks the signal block by block; the others set up
 * one filter and hand it to FilterCost(), which does the same walk at a fixed block. The signals
 * are built on first use and passed in as arguments, so building them falls outside the timed
 * loops. Items are frames, not samples: a stereo block of 512 counts 512.
 */
#include "bench/bench_signals.h"

#include "dsp/apply_decibel_gain_filter.h"
#include "dsp/butterworth_filter.h"
#include "dsp/delay_filter.h"
#include "dsp/dry_wet_filter.h"
#include "dsp/gain_computer_filter.h"
#include "dsp/gain_smoother_filter.h"
#include "dsp/in_pointer_filter.h"
#include "dsp/level_detector_filter.h"
#include "products/gate/chain/gate_chain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Varo::Bench
{
namespace
{
// Bursts() and Levels() count their 200 ms cycle and 60 ms burst in samples at this rate, 8820 and
// 2646, so a new rate needs new counts there.
constexpr double rate = 44100;

// The product's defaults with the lookahead and the sidechain high-pass that
// a typical session adds.
GateSettings TypicalSettings()
{
  GateSettings settings;
  settings.lookahead_ms = 5;
  settings.sidechain_highpass_hz = 100;
  return settings;
}

void Gate(benchmark::State& state, int channels, const std::vector<double>& signal)
{
  const auto block = static_cast<int64_t>(state.range(0));
  GateChain chain;
  chain.setup(rate, channels, 0, block);
  chain.set(TypicalSettings());
  // The second channel another stretch of the same kind of signal.
  std::vector<std::vector<double>> inputs{signal};
  if (channels == 2)
  {
    // The signal rotated by half its length, so both channels can share one `position`. For
    // Bursts() the shift of 22050 samples is two and a half cycles of 8820: the second channel's
    // bursts start 4410 samples after the first's and fall in its quiet floor.
    std::vector<double> other(signal.begin() + static_cast<int64_t>(signal.size() / 2), signal.end());
    other.insert(other.end(), signal.begin(), signal.begin() + static_cast<int64_t>(signal.size() / 2));
    inputs.push_back(other);
  }
  std::vector<std::vector<double>> outputs(static_cast<size_t>(channels), std::vector<double>(signal.size()));
  const auto length = static_cast<int64_t>(signal.size());
  int64_t position = 0;
  for (auto _ : state)
  {
    // Room for two channels, so `channels` must be 1 or 2.
    const double* in[2];
    double* out[2];
    for (int c = 0; c < channels; ++c)
    {
      in[c] = inputs[static_cast<size_t>(c)].data() + position;
      out[c] = outputs[static_cast<size_t>(c)].data() + position;
    }
    chain.process(in, out, nullptr, block);
    benchmark::DoNotOptimize(out[0]);
    benchmark::ClobberMemory();
    // Starts over when the next block would run past the end. With 44100 samples and a block of
    // 4096 the last start is 36864, and the 3140 samples after that block go unused.
    position = position + 2 * block > length ? 0 : position + block;
  }
  state.SetItemsProcessed(state.iterations() * block);
}

// Steady noise, which keeps the gate open.
const std::vector<double>& SteadyNoise()
{
  static const std::vector<double> signal = Noise(44100);
  return signal;
}

// Noise bursts of 60 ms every 200 ms over a quiet floor: the gate keeps
// opening, holding and closing.
const std::vector<double>& Bursts()
{
  static const std::vector<double> signal = []
  {
    std::vector<double> noise = Noise(44100, 0.5, 9);
    for (size_t i = 0; i < noise.size(); ++i)
    {
      if (i % 8820 >= 2646)
      {
        // A factor of 0.001 is 60 dB down.
        noise[i] *= 0.001;
      }
    }
    return noise;
  }();
  return signal;
}

void GateMono(benchmark::State& state)
{
  Gate(state, 1, SteadyNoise());
}
void GateStereo(benchmark::State& state)
{
  Gate(state, 2, SteadyNoise());
}
void GateMonoBursts(benchmark::State& state)
{
  Gate(state, 1, Bursts());
}
void GateStereoBursts(benchmark::State& state)
{
  Gate(state, 2, Bursts());
}

// One filter on one channel fed by an input adapter, at block 512 and the
// benchmarks' rate; the settings it was given keep their plain units.
template <typename Filter>
void FilterCost(benchmark::State& state, Filter& filter, int ports_per_channel, const std::vector<double>& signal)
{
  if constexpr (requires { filter.set_sample_rate(rate); })
  {
  }
  constexpr int64_t block = 512;
  InPointerFilter<double> source(nullptr, 1, 0, false);
  for (BaseFilter* f : std::initializer_list<BaseFilter*>{&source, &filter})
  {
    f->set_input_rate(static_cast<int32_t>(rate));
    f->set_output_rate(static_cast<int32_t>(rate));
  }
  // Every port reads the same source, so a filter with two or three inputs gets identical signals
  // on them; its output means nothing as sound, only its cost counts.
  for (int port = 0; port < ports_per_channel; ++port)
  {
    filter.connect_input(port, source, 0);
  }
  const auto length = static_cast<int64_t>(signal.size());
  int64_t position = 0;
  for (auto _ : state)
  {
    source.attach(signal.data() + position, block);
    filter.process_block(block);
    benchmark::DoNotOptimize(filter.output_array(0));
    benchmark::ClobberMemory();
    position = position + 2 * block > length ? 0 : position + block;
  }
  state.SetItemsProcessed(state.iterations() * block);
}

// Levels in dB as a detector gives them for bursts over a quiet floor:
// smooth, crossing a threshold of -40 dB now and then.
const std::vector<double>& Levels()
{
  static const std::vector<double> signal = []
  {
    std::vector<double> levels(44100);
    double level = -70;
    for (size_t i = 0; i < levels.size(); ++i)
    {
      const double target = i % 8820 < 2646 ? -15.0 : -70.0;
      // Covers a fixed share of the remaining distance per sample, 0.05 up and 0.001 down. The
      // first step goes from -70 to -67.25 and -40 is passed after 16 samples; falling from about
      // -15 takes some 606 samples to reach it.
      level += (target - level) * (target > level ? 0.05 : 0.001);
      levels[i] = level;
    }
    return levels;
  }();
  return signal;
}

void HighPass12(benchmark::State& state)
{
  ButterworthFilter<double> filter(1, ButterworthFilter<double>::Response::high_pass);
  filter.set_cutoff(100);
  filter.set_active(true);
  filter.reset();
  FilterCost(state, filter, 1, SteadyNoise());
}

// Differs from HighPass12 in set_order(4) alone, so the two results show what the higher order
// costs.
void HighPass24(benchmark::State& state)
{
  ButterworthFilter<double> filter(1, ButterworthFilter<double>::Response::high_pass);
  filter.set_cutoff(100);
  filter.set_order(4);
  filter.set_active(true);
  filter.reset();
  FilterCost(state, filter, 1, SteadyNoise());
}

void HighPassGliding(benchmark::State& state)
{
  ButterworthFilter<double> filter(1, ButterworthFilter<double>::Response::high_pass);
  // Longer than any run: every block glides.
  filter.set_glide(1e9);
  filter.set_cutoff(100);
  filter.set_active(true);
  FilterCost(state, filter, 1, SteadyNoise());
}

// Never calls set_active(), so it times the filter as its constructor leaves it.
void FilterOff(benchmark::State& state)
{
  ButterworthFilter<double> filter(1, ButterworthFilter<double>::Response::low_pass);
  FilterCost(state, filter, 1, SteadyNoise());
}

void DetectorRms(benchmark::State& state)
{
  LevelDetectorFilter<double> filter(1);
  filter.set_time_constant(10);
  FilterCost(state, filter, 1, SteadyNoise());
}

void DetectorPeak(benchmark::State& state)
{
  LevelDetectorFilter<double> filter(1);
  filter.set_detection(LevelDetectorFilter<double>::Detection::peak);
  filter.set_time_constant(10);
  FilterCost(state, filter, 1, SteadyNoise());
}

// The threshold stays at the filter's default. Levels() keeps between -70 and -15 dB, so a default
// outside that span would never be crossed.
void Computer(benchmark::State& state)
{
  GainComputerFilter<double> filter(1);
  filter.set_ratio(100);
  filter.set_knee(6);
  filter.set_hysteresis(3);
  filter.set_hold(50);
  FilterCost(state, filter, 1, Levels());
}

void Smoother(benchmark::State& state)
{
  GainSmootherFilter<double> filter(1);
  filter.set_attack(0.5);
  filter.set_release(150);
  FilterCost(state, filter, 1, Levels());
}

void Delay(benchmark::State& state)
{
  DelayFilter<double> filter(1);
  filter.set_max_delay(50);
  filter.set_delay(5);
  FilterCost(state, filter, 1, SteadyNoise());
}

void DecibelGain(benchmark::State& state)
{
  ApplyDecibelGainFilter<double> filter(1);
  filter.set_mute_level(-100);
  FilterCost(state, filter, 2, Levels());
}

void DryWet(benchmark::State& state)
{
  DryWetFilter<double> filter(1);
  filter.set_mix(0.5);
  filter.reset();
  FilterCost(state, filter, 3, SteadyNoise());
}

// Gate() reads its block size from the argument, so each Gate* line needs an Arg. FilterCost()
// fixes its block at 512; compare the filters with the Gate* results at 512.
BENCHMARK(GateMono)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(GateStereo)->Arg(512);
BENCHMARK(GateMonoBursts)->Arg(512);
BENCHMARK(GateStereoBursts)->Arg(512);
BENCHMARK(HighPass12);
BENCHMARK(HighPass24);
BENCHMARK(HighPassGliding);
BENCHMARK(FilterOff);
BENCHMARK(DetectorRms);
BENCHMARK(DetectorPeak);
BENCHMARK(Computer);
BENCHMARK(Smoother);
BENCHMARK(Delay);
BENCHMARK(DecibelGain);
BENCHMARK(DryWet);
} // namespace
} // namespace Varo::Bench
