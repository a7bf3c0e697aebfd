#include "bench/bench_signals.h"
#include "bench/loaded_plugins.h"
#include "support/state_bytes.h"

#include "hostlib/memory_stream.h"
#include "hostlib/module.h"
#include "hostlib/mono_processing.h"
#include "hostlib/plugin_instance.h"
#include "products/expander/chain/expander_chain.h"
#include "tools/demo_signal/speech_signal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <span>

namespace Varo::Bench
{
namespace
{
// The whole process call as a host makes it, through the module's interface.
template <typename Sample>
void ProcessCall(benchmark::State& state)
{
  const auto block = static_cast<size_t>(state.range(0));
  ExpanderNoise<Sample> expander(44100, block);
  for (auto _ : state)
  {
    expander.Process();
    benchmark::DoNotOptimize(expander.output.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block));
}

// The demo's recording and settings: speech-like syllables that open and
// close the expander, so that the smoother's direction keeps changing.
const std::vector<double>& Speech()
{
  static const std::vector<double> speech = DemoSignal::speech_signal();
  return speech;
}
const ExpanderSettings speech_settings{48000, 1, 60, -40, 4, -2};

// Successive blocks of the recording, one per iteration, round and round,
// each copied into the one input array that a host hands over every block
// (both sides pay for the copy).
template <typename Sample, typename Processor>
void SpeechBlocks(benchmark::State& state, Processor& processor)
{
  const auto block = static_cast<size_t>(state.range(0));
  const std::vector<Sample> speech(Speech().begin(), Speech().end());
  std::vector<Sample> input(block);
  std::vector<Sample> output(block);
  size_t at = 0;
  for (auto _ : state)
  {
    if (at + block > speech.size())
    {
      at = 0;
    }
    std::copy_n(speech.begin() + static_cast<std::ptrdiff_t>(at), block, input.begin());
    processor(std::span<const Sample>(input), std::span<Sample>(output));
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
    at += block;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block));
}

// The plug-in with the demo's settings, set up for mono blocks of `block`.
template <typename Sample>
struct SpeechPlugin
{
  explicit SpeechPlugin(int64_t block) : instance(ExpanderModule())
  {
    instance.Initialize();
    const ExpanderSettings& s = speech_settings;
    Ptr<MemoryStream> stream =
      MakeObject<MemoryStream>(Testing::StateBytes({s.attack, s.release, s.threshold, s.slope, s.softness}, 0));
    // The settings travel in the controller's state, as hosts restore them.
    ready = instance.controller()->setState(stream.get()) == Vst::kResultOk;
    processing = std::make_unique<MonoProcessing>(
      instance, ProcessingSetup{s.sample_rate, static_cast<Vst::int32>(block),
                                sizeof(Sample) == 4 ? Vst::kSample32 : Vst::kSample64});
  }

  PluginInstance instance;
  std::unique_ptr<MonoProcessing> processing;
  bool ready = false;
};

template <typename Sample>
void SpeechProcessCall(benchmark::State& state)
{
  SpeechPlugin<Sample> plugin(state.range(0));
  if (!plugin.ready)
  {
    state.SkipWithError("the plug-in refused the demo's settings");
    return;
  }
  auto process = [&](std::span<const Sample> in, std::span<Sample> out) { plugin.processing->Process(in, out); };
  SpeechBlocks<Sample>(state, process);
}

void SpeechChain(benchmark::State& state)
{
  ExpanderChain chain;
  chain.apply(speech_settings);
  auto process = [&](std::span<const double> in, std::span<double> out)
  { chain.process(in.data(), out.data(), static_cast<int64_t>(in.size())); };
  SpeechBlocks<double>(state, process);
}

// The bare chain and the plug-in in turns over the same blocks, each turn
// timed on its own. On a shared machine, benchmarks timed one after the other
// drift apart by more than the plug-in's own cost; turns a few microseconds
// long meet the same machine. The counter "ratio" is the plug-in's throughput
// over the chain's.
template <typename Sample>
void SpeechTurns(benchmark::State& state)
{
  const auto block = static_cast<size_t>(state.range(0));
  SpeechPlugin<Sample> plugin(state.range(0));
  if (!plugin.ready)
  {
    state.SkipWithError("the plug-in refused the demo's settings");
    return;
  }
  ExpanderChain chain;
  chain.apply(speech_settings);
  const std::vector<double>& speech = Speech();
  const std::vector<Sample> samples(speech.begin(), speech.end());
  std::vector<double> chain_input(block), chain_output(block);
  std::vector<Sample> plugin_input(block), plugin_output(block);
  constexpr size_t turn = 16;
  using Clock = std::chrono::steady_clock;
  Clock::duration chain_time{}, plugin_time{};
  size_t at = 0;
  for (auto _ : state)
  {
    if (at + turn * block > speech.size())
    {
      at = 0;
    }
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < turn; ++i)
    {
      std::copy_n(speech.begin() + static_cast<std::ptrdiff_t>(at + i * block), block, chain_input.begin());
      chain.process(chain_input.data(), chain_output.data(), static_cast<int64_t>(block));
      benchmark::DoNotOptimize(chain_output.data());
    }
    const Clock::time_point middle = Clock::now();
    for (size_t i = 0; i < turn; ++i)
    {
      std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at + i * block), block, plugin_input.begin());
      plugin.processing->Process(plugin_input, plugin_output);
      benchmark::DoNotOptimize(plugin_output.data());
    }
    const Clock::time_point end = Clock::now();
    benchmark::ClobberMemory();
    chain_time += middle - start;
    plugin_time += end - middle;
    at += turn * block;
  }
  if (plugin_time.count() > 0)
  {
    state.counters["ratio"] = std::chrono::duration<double>(chain_time) / std::chrono::duration<double>(plugin_time);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(2 * turn * block));
}

constexpr size_t quiet_block = 4096;
// After this much silence following a burst, the smoother's gain (10 ms
// release) has decayed to where doubles turn denormal; they stay so for
// about four blocks, which each timed stretch covers.
constexpr size_t silence_before = 313000;
constexpr int timed_blocks = 4;

// Stretches of silence long after a loud burst, or of steady noise, through
// the plug-in or through the bare chain. Both pause the timer for their
// preparation, so that both carry its cost.
template <typename Processor>
void QuietBlocks(benchmark::State& state, Processor& processor, bool after_burst)
{
  const std::vector<double> burst = Noise(quiet_block, 0.9, 5);
  const std::vector<double> silence(quiet_block, 0.0);
  const std::vector<double> steady = Noise(quiet_block, 0.5, 6);
  std::vector<double> output(quiet_block);
  for (auto _ : state)
  {
    state.PauseTiming();
    if (after_burst)
    {
      for (size_t done = 0; done < 22050; done += quiet_block)
      {
        processor(burst, output);
      }
      for (size_t done = 0; done < silence_before; done += quiet_block)
      {
        processor(silence, output);
      }
    }
    state.ResumeTiming();
    for (int block = 0; block < timed_blocks; ++block)
    {
      processor(after_burst ? silence : steady, output);
      benchmark::DoNotOptimize(output.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * timed_blocks * static_cast<int64_t>(quiet_block));
}

void PluginBlock(benchmark::State& state, bool after_burst)
{
  PluginInstance instance(ExpanderModule());
  instance.Initialize();
  MonoProcessing processing(instance, {44100, quiet_block, Vst::kSample64});
  auto process = [&](const std::vector<double>& in, std::vector<double>& out) { processing.Process(in, out); };
  QuietBlocks(state, process, after_burst);
}

void ChainBlock(benchmark::State& state, bool after_burst)
{
  ExpanderChain chain;
  chain.apply(ExpanderSettings{});
  auto process = [&](const std::vector<double>& in, std::vector<double>& out)
  { chain.process(in.data(), out.data(), static_cast<int64_t>(in.size())); };
  QuietBlocks(state, process, after_burst);
}

void SteadySignal(benchmark::State& state)
{
  PluginBlock(state, false);
}
void SilenceAfterBurst(benchmark::State& state)
{
  PluginBlock(state, true);
}
void BareChainSteadySignal(benchmark::State& state)
{
  ChainBlock(state, false);
}
void BareChainSilenceAfterBurst(benchmark::State& state)
{
  ChainBlock(state, true);
}

BENCHMARK_TEMPLATE(ProcessCall, double)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_TEMPLATE(ProcessCall, float)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_TEMPLATE(SpeechProcessCall, double)->Arg(512);
BENCHMARK_TEMPLATE(SpeechProcessCall, float)->Arg(512);
BENCHMARK(SpeechChain)->Arg(512);
BENCHMARK_TEMPLATE(SpeechTurns, double)->Arg(512);
BENCHMARK_TEMPLATE(SpeechTurns, float)->Arg(512);
BENCHMARK(SteadySignal);
BENCHMARK(SilenceAfterBurst);
BENCHMARK(BareChainSteadySignal);
BENCHMARK(BareChainSilenceAfterBurst);
} // namespace
} // namespace Varo::Bench
