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

void GateProcessMono(benchmark::State& state) { GateProcess(state, 1); }
void GateProcessStereo(benchmark::State& state) { GateProcess(state, 2); }

BENCHMARK(ExpanderProcess);
BENCHMARK(GateProcessMono);
BENCHMARK(GateProcessStereo);
} // namespace
} // namespace Varo::Bench
