// VaroGate's process call through the loaded module, mono and stereo linked,
// beside VaroExpander's in the same run: block 512, 32-bit, the defaults
// with Lookahead 5 ms and the sidechain high-pass at 100 Hz; and blocks that
// each choose a factory program.
#include "bench/bench_signals.h"
#include "bench/loaded_plugins.h"

#include "hostlib/audio_processing.h"
#include "hostlib/parameter_changes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace Varo::Bench
{
namespace
{
constexpr Vst::int32 block = 512;
constexpr double rate = 48000;

// VaroGate at the settings above, set up for blocks of noise on each channel.
struct GateNoise
{
  explicit GateNoise(int channels)
    : instance(GateModule()), processing(Initialized(instance), {rate, block, Vst::kSample32}, BusPlan::Main(channels)),
      outputs(static_cast<std::size_t>(channels), std::vector<float>(block))
  {
    for (int channel = 0; channel < channels; ++channel)
    {
      inputs.push_back(NoiseOf<float>(block, 0.5, 3 + static_cast<unsigned>(channel)));
    }
    for (int channel = 0; channel < channels; ++channel)
    {
      in.push_back(inputs[static_cast<std::size_t>(channel)].data());
      out.push_back(outputs[static_cast<std::size_t>(channel)].data());
    }
    // The settings go with a first block; the timed ones carry no changes.
    Ptr<ParameterChanges> settings = MakeObject<ParameterChanges>(4, 1);
    settings->AddChange(8, 0, instance.controller()->plainParamToNormalized(8, 5));
    settings->AddChange(12, 0, instance.controller()->plainParamToNormalized(12, 100));
    processing.Process(block, in, out, settings.get());
  }

  void Process() { processing.Process(block, in, out); }

  PluginInstance instance;
  AudioProcessing processing;
  std::vector<std::vector<float>> inputs;
  std::vector<std::vector<float>> outputs;
  std::vector<const float*> in;
  std::vector<float*> out;
};

void ExpanderProcess(benchmark::State& state)
{
  ExpanderNoise<float> expander(rate, block);
  for (auto _ : state)
  {
    expander.Process();
    benchmark::DoNotOptimize(expander.output.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * block);
}

void GateProcess(benchmark::State& state, int channels)
{
  GateNoise gate(channels);
  for (auto _ : state)
  {
    gate.Process();
    benchmark::DoNotOptimize(gate.out[0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * block);
}

// Both modules in turns of a few blocks, each turn timed on its own: on a
// shared machine, benchmarks run one after the other drift apart by more
// than the difference they measure. The counter "ratio" is VaroGate's time
// per frame over VaroExpander's per sample.
void GateTurns(benchmark::State& state, int channels)
{
  ExpanderNoise<float> expander(rate, block);
  GateNoise gate(channels);

  constexpr int turn = 8;
  using Clock = std::chrono::steady_clock;
  Clock::duration expander_time{}, gate_time{};
  for (auto _ : state)
  {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < turn; ++i)
    {
      expander.Process();
      benchmark::DoNotOptimize(expander.output.data());
    }
    const Clock::time_point middle = Clock::now();
    for (int i = 0; i < turn; ++i)
    {
      gate.Process();
      benchmark::DoNotOptimize(gate.out[0]);
    }
    const Clock::time_point end = Clock::now();
    benchmark::ClobberMemory();
    expander_time += middle - start;
    gate_time += end - middle;
  }
  if (expander_time.count() > 0)
  {
    state.counters["ratio"] = std::chrono::duration<double>(gate_time) / std::chrono::duration<double>(expander_time);
  }
  state.SetItemsProcessed(state.iterations() * 2 * turn * block);
}

void GateTurnsMono(benchmark::State& state)
{
  GateTurns(state, 1);
}
void GateTurnsStereo(benchmark::State& state)
{
  GateTurns(state, 2);
}

// A program chosen halfway through every block, the first and the last of
// the bank in turn (both start Learn), with the host's output changes: what
// a program menu or program automation costs the audio thread at most.
void GateProgramChangeStereo(benchmark::State& state)
{
  GateNoise gate(2);
  constexpr Vst::ParamID program = 200;
  Ptr<ParameterChanges> change = MakeObject<ParameterChanges>(1, 1);
  Ptr<ParameterChanges> reported = MakeObject<ParameterChanges>(32, 2);
  bool last = false;
  for (auto _ : state)
  {
    change->Clear();
    reported->Clear();
    change->AddChange(program, block / 2, last ? 1.0 : 0.0);
    last = !last;
    gate.processing.Process(block, gate.in, gate.out, change.get(), reported.get());
    benchmark::DoNotOptimize(gate.out[0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * block);
}

void GateProcessMono(benchmark::State& state)
{
  GateProcess(state, 1);
}
void GateProcessStereo(benchmark::State& state)
{
  GateProcess(state, 2);
}

BENCHMARK(ExpanderProcess);
BENCHMARK(GateProcessMono);
BENCHMARK(GateProcessStereo);
BENCHMARK(GateProgramChangeStereo);
BENCHMARK(GateTurnsMono);
BENCHMARK(GateTurnsStereo);
} // namespace
} // namespace Varo::Bench
