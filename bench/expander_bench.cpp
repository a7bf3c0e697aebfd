/*
 * Times ExpanderChain against a fused-loop expander on equal noise, and separately the cost of a
 * slope change in the chain's gain curve. run_blocks drives both processors through the same
 * process call and counts samples, so that their throughputs can be divided. The program has its
 * own main, which hands the results to a RatioReporter.
 */
#include "ratio_reporter.h"
#include "support/reference_expander.h"

#include "dsp/expander_chain.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using Varo::ExpanderChain;
using Varo::ExpanderSettings;

// The plug-in's defaults at 44.1 kHz.
const ExpanderSettings defaults{};

std::vector<double> noise(size_t frames)
{
  // The fixed seed gives both processors the same samples at a given block length.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> uniform(-0.5, 0.5);
  std::vector<double> signal(frames);
  for (double& sample : signal)
  {
    sample = uniform(random);
  }
  return signal;
}

template <typename Processor>
void run_blocks(benchmark::State& state, Processor& processor)
{
  const auto block = static_cast<int64_t>(state.range(0));
  const std::vector<double> input = noise(static_cast<size_t>(block));
  std::vector<double> output(input.size());
  for (auto _ : state)
  {
    processor.process(input.data(), output.data(), block);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * block);
}

void Chain(benchmark::State& state)
{
  ExpanderChain chain;
  chain.apply(defaults);
  run_blocks(state, chain);
}

void FusedLoop(benchmark::State& state)
{
  Varo::Testing::ReferenceExpander fused(defaults);
  run_blocks(state, fused);
}

void GainTableRebuild(benchmark::State& state)
{
  ExpanderChain chain;
  chain.apply(defaults);
  double slope = 2;
  for (auto _ : state)
  {
    // Goes 3, 2, 3, 2 and so on, so that no call repeats the slope set by the one before.
    slope = slope == 2 ? 3 : 2;
    chain.gain_curve.set_slope(slope);
  }
  state.SetLabel("one rebuild per iteration");
}

BENCHMARK(Chain)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(FusedLoop)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(GainTableRebuild)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  // Both names must match the registered benchmarks for the pair to be found.
  Varo::Bench::RatioReporter reporter({{"Chain", "FusedLoop", "filter graph vs fused loop"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
