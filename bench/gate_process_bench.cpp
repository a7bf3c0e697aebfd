// VaroGate's process call through the loaded module, mono and stereo linked,
// beside VaroExpander's in the same run: block 512, 32-bit, the defaults
// with Lookahead 5 ms and the sidechain high-pass at 100 Hz.
#include "bench_signals.h"

#include "tools/hostlib/audio_processing.h"
#include "tools/hostlib/module.h"
#include "tools/hostlib/mono_processing.h"
#include "tools/hostlib/parameter_changes.h"
#include "tools/hostlib/plugin_instance.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace Varo::Bench
{
namespace
{
constexpr Vst::int32 block = 512;
constexpr double rate = 48000;

std::shared_ptr<const Module> LoadedModule(const char* path)
{
  return std::make_shared<Module>(path);
}

void ExpanderProcess(benchmark::State& state)
{
  static const std::shared_ptr<const Module> module = LoadedModule(VARO_MODULE_PATH);
  PluginInstance instance(module);
  instance.Initialize();
  MonoProcessing processing(instance, {rate, block, Vst::kSample32});
  const std::vector<double> noise = Noise(block);
  const std::vector<float> input(noise.begin(), noise.end());
  std::vector<float> output(block);
  for (auto _ : state)
  {
    processing.Process(input, output);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * block);
}

void GateProcess(benchmark::State& state, int channels)
{
  static const std::shared_ptr<const Module> module = LoadedModule(VARO_GATE_MODULE_PATH);
  PluginInstance instance(module);
  instance.Initialize();
  AudioProcessing processing(instance, {rate, block, Vst::kSample32}, BusPlan::Main(channels));
  std::vector<std::vector<float>> inputs;
  std::vector<std::vector<float>> outputs(static_cast<std::size_t>(channels), std::vector<float>(block));
  for (int channel = 0; channel < channels; ++channel)
  {
    const std::vector<double> noise = Noise(block, 0.5, 3 + static_cast<unsigned>(channel));
    inputs.emplace_back(noise.begin(), noise.end());
  }
  std::vector<const float*> in;
  std::vector<float*> out;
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
  for (auto _ : state)
  {
    processing.Process(block, in, out);
    benchmark::DoNotOptimize(out[0]);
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
  static const std::shared_ptr<const Module> expander_module = LoadedModule(VARO_MODULE_PATH);
  static const std::shared_ptr<const Module> gate_module = LoadedModule(VARO_GATE_MODULE_PATH);
  PluginInstance expander(expander_module);
  expander.Initialize();
  MonoProcessing expander_processing(expander, {rate, block, Vst::kSample32});
  const std::vector<double> noise = Noise(block);
  const std::vector<float> expander_input(noise.begin(), noise.end());
  std::vector<float> expander_output(block);

  PluginInstance gate(gate_module);
  gate.Initialize();
  AudioProcessing gate_processing(gate, {rate, block, Vst::kSample32}, BusPlan::Main(channels));
  std::vector<std::vector<float>> inputs;
  std::vector<std::vector<float>> outputs(static_cast<std::size_t>(channels), std::vector<float>(block));
  std::vector<const float*> in;
  std::vector<float*> out;
  for (int channel = 0; channel < channels; ++channel)
  {
    const std::vector<double> channel_noise = Noise(block, 0.5, 3 + static_cast<unsigned>(channel));
    inputs.emplace_back(channel_noise.begin(), channel_noise.end());
  }
  for (int channel = 0; channel < channels; ++channel)
  {
    in.push_back(inputs[static_cast<std::size_t>(channel)].data());
    out.push_back(outputs[static_cast<std::size_t>(channel)].data());
  }
  Ptr<ParameterChanges> settings = MakeObject<ParameterChanges>(4, 1);
  settings->AddChange(8, 0, gate.controller()->plainParamToNormalized(8, 5));
  settings->AddChange(12, 0, gate.controller()->plainParamToNormalized(12, 100));
  gate_processing.Process(block, in, out, settings.get());

  constexpr int turn = 8;
  using Clock = std::chrono::steady_clock;
  Clock::duration expander_time{}, gate_time{};
  for (auto _ : state)
  {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < turn; ++i)
    {
      expander_processing.Process(expander_input, expander_output);
      benchmark::DoNotOptimize(expander_output.data());
    }
    const Clock::time_point middle = Clock::now();
    for (int i = 0; i < turn; ++i)
    {
      gate_processing.Process(block, in, out);
      benchmark::DoNotOptimize(out[0]);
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

void GateTurnsMono(benchmark::State& state) { GateTurns(state, 1); }
void GateTurnsStereo(benchmark::State& state) { GateTurns(state, 2); }

void GateProcessMono(benchmark::State& state) { GateProcess(state, 1); }
void GateProcessStereo(benchmark::State& state) { GateProcess(state, 2); }

BENCHMARK(ExpanderProcess);
BENCHMARK(GateProcessMono);
BENCHMARK(GateProcessStereo);
BENCHMARK(GateTurnsMono);
BENCHMARK(GateTurnsStereo);
} // namespace
} // namespace Varo::Bench
