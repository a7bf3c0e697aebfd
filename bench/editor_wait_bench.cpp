#include "bench/bench_signals.h"

#include "support/bound_expander.h"
#include "support/mono_block.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace Varo::Bench
{
namespace
{
constexpr Vst::int32 block = 64;
constexpr int calls_per_round = 2000;

// How long an audio thread calling process in a loop waits for the plug-in
// mutex while an editor thread drags Slope without pause (range 1), or while
// no one edits (range 0, the baseline of this machine). The audio thread
// takes the re-entrant mutex itself around each call, timing the take; the
// call then takes it again at once.
void AudioThreadWhileDraggingSlope(benchmark::State& state)
{
  const bool dragging = state.range(0) != 0;
  Testing::BoundExpander expander;
  Vst3Plugin& binding = expander.binding();
  Vst::SpeakerArrangement mono = Vst::kMono;
  binding.setBusArrangements(&mono, 1, &mono, 1);
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, block, 44100};
  binding.setupProcessing(setup);
  binding.activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
  binding.setActive(1);

  Testing::MonoBlock<double> audio(block);
  const std::vector<double> noise = Noise(block);
  std::copy(noise.begin(), noise.end(), audio.input.begin());

  std::atomic<bool> editing = dragging;
  std::atomic<long> edits = 0;
  std::thread editor(
    [&]
    {
      for (int step = 0; editing.load(std::memory_order_relaxed); ++step)
      {
        // Up and down the knob's travel, as a hand drags it.
        const int position = step % 400;
        expander.plugin().SetParamFromEditor(3, (position < 200 ? position : 400 - position) / 200.0);
        edits.fetch_add(1, std::memory_order_relaxed);
      }
    });

  std::vector<double> durations;
  durations.reserve(static_cast<size_t>(calls_per_round) * 64);
  for (auto _ : state)
  {
    for (int call = 0; call < calls_per_round; ++call)
    {
      const auto start = std::chrono::steady_clock::now();
      std::lock_guard lock(expander.plugin().Mutex());
      const auto taken = std::chrono::steady_clock::now();
      binding.process(audio.data);
      durations.push_back(std::chrono::duration<double, std::micro>(taken - start).count());
      benchmark::DoNotOptimize(audio.output.data());
    }
  }
  editing = false;
  editor.join();
  binding.setActive(0);

  std::sort(durations.begin(), durations.end());
  const auto at = [&](double fraction)
  {
    return durations[std::min(durations.size() - 1,
                              static_cast<size_t>(fraction * static_cast<double>(durations.size())))];
  };
  state.counters["wait_median_us"] = at(0.5);
  state.counters["wait_p999_us"] = at(0.999);
  state.counters["wait_longest_us"] = durations.back();
  state.counters["edits"] = static_cast<double>(edits.load());
  state.SetItemsProcessed(static_cast<int64_t>(durations.size()));
}
BENCHMARK(AudioThreadWhileDraggingSlope)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);
} // namespace
} // namespace Varo::Bench
