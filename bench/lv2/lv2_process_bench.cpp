// The LV2 plug-ins' run against the VST 3 modules' process on the same
// material, block 512, single precision, each product at its defaults: what
// a host pays for the LV2 binding over the VST 3 one. The target is within
// 5 % per sample.
//
//   scripts/bench-lv2 [benchmark options]
#include "bench/bench_signals.h"
#include "bench/loaded_plugins.h"
#include "bench/ratio_reporter.h"

#include "hostlib/audio_processing.h"
#include "hostlib/lv2/lv2_host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace Varo::Bench
{
namespace
{
constexpr Vst::int32 block = 512;
constexpr double rate = 48000;
// A second of noise, played block after block.
constexpr std::size_t material_frames = 48000 / block * block;

constexpr const char* project = "https://www.ketterwood.com/plugins/lv2/";

// The material, a take per channel, and where the next block starts.
struct Material
{
  explicit Material(int channels)
  {
    for (int channel = 0; channel < channels; ++channel)
    {
      channels_of.push_back(NoiseOf<float>(material_frames, 0.5, 3 + static_cast<unsigned>(channel)));
      outputs.emplace_back(block);
    }
  }

  // The next block's channel pointers.
  void Advance()
  {
    in.clear();
    out.clear();
    for (std::size_t channel = 0; channel < channels_of.size(); ++channel)
    {
      in.push_back(channels_of[channel].data() + position);
      out.push_back(outputs[channel].data());
    }
    position = (position + block) % material_frames;
  }

  std::vector<std::vector<float>> channels_of;
  std::vector<std::vector<float>> outputs;
  std::vector<const float*> in;
  std::vector<float*> out;
  std::size_t position = 0;
};

Lv2World& BuiltBundles()
{
  static Lv2World world(VARO_LV2_FOLDER);
  return world;
}

struct Vst3Side
{
  Vst3Side(std::shared_ptr<const Module> module, int channels, bool sidechain)
    : instance(std::move(module)),
      processing(Initialized(instance), {rate, block, Vst::kSample32},
                 sidechain ? BusPlan::Main(channels, channels, false) : BusPlan::Main(channels)),
      material(channels), silence(sidechain ? static_cast<std::size_t>(channels) : 0, std::vector<float>(block))
  {
  }

  void Process()
  {
    material.Advance();
    inputs.assign(material.in.begin(), material.in.end());
    for (const std::vector<float>& key : silence)
    {
      inputs.push_back(key.data());
    }
    processing.Process(block, inputs, material.out);
  }

  PluginInstance instance;
  AudioProcessing processing;
  Material material;
  std::vector<std::vector<float>> silence;
  std::vector<const float*> inputs;
};

struct Lv2Side
{
  Lv2Side(const std::string& uri, int channels) : instance(BuiltBundles(), uri, rate, block), material(channels)
  {
    // The sidechain's ports are left out, as the VST 3 side leaves its bus inactive.
    inputs.assign(instance.input_count(), nullptr);
    instance.Activate();
  }

  void Process()
  {
    material.Advance();
    std::copy(material.in.begin(), material.in.end(), inputs.begin());
    instance.Run(block, inputs.data(), material.out.data());
  }

  Lv2Instance instance;
  Material material;
  std::vector<const float*> inputs;
};

// Both sides in turns of a few blocks, each turn timed on its own, since on
// a shared machine benchmarks run one after the other drift apart by more
// than they differ. The counter "ratio" is LV2's time over VST 3's.
template <typename Reference, typename Measured>
void Turns(benchmark::State& state, Reference& reference, Measured& measured)
{
  constexpr int turn = 8;
  using Clock = std::chrono::steady_clock;
  Clock::duration reference_time{}, measured_time{};
  for (auto _ : state)
  {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < turn; ++i)
    {
      reference.Process();
      benchmark::DoNotOptimize(reference.material.out[0]);
    }
    const Clock::time_point middle = Clock::now();
    for (int i = 0; i < turn; ++i)
    {
      measured.Process();
      benchmark::DoNotOptimize(measured.material.out[0]);
    }
    const Clock::time_point end = Clock::now();
    benchmark::ClobberMemory();
    reference_time += middle - start;
    measured_time += end - middle;
  }
  if (reference_time.count() > 0)
  {
    state.counters["ratio"] =
      std::chrono::duration<double>(measured_time) / std::chrono::duration<double>(reference_time);
  }
  state.SetItemsProcessed(state.iterations() * 2 * turn * block);
}

void ExpanderTurns(benchmark::State& state)
{
  Vst3Side vst3(ExpanderModule(), 1, false);
  Lv2Side lv2(std::string(project) + "VaroExpander/mono", 1);
  Turns(state, vst3, lv2);
}

void GateMonoTurns(benchmark::State& state)
{
  Vst3Side vst3(GateModule(), 1, true);
  Lv2Side lv2(std::string(project) + "VaroGate/mono", 1);
  Turns(state, vst3, lv2);
}

void GateStereoTurns(benchmark::State& state)
{
  Vst3Side vst3(GateModule(), 2, true);
  Lv2Side lv2(std::string(project) + "VaroGate/stereo", 2);
  Turns(state, vst3, lv2);
}

BENCHMARK(ExpanderTurns)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(GateMonoTurns)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(GateStereoTurns)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace
} // namespace Varo::Bench

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  Varo::Bench::RatioReporter reporter({
    {"ExpanderTurns", "", "VaroExpander, LV2 run / VST 3 process, per sample"},
    {"GateMonoTurns", "", "VaroGate mono, LV2 run / VST 3 process, per sample"},
    {"GateStereoTurns", "", "VaroGate stereo, LV2 run / VST 3 process, per frame"},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
