/*
 * Times three expander processors with the same settings, noise and block lengths, so that their
 * figures can be compared directly. Each benchmark builds its processor outside the timed loop and
 * hands it to `RunBlocks`.
 */
#include "bench/bench_signals.h"
#include "bench/separate_loop_expander.h"
#include "support/reference_expander.h"

#include "products/expander/chain/expander_chain.h"

#include <benchmark/benchmark.h>

namespace Varo::Bench
{
namespace
{
// The plug-in's defaults at 44.1 kHz.
const ExpanderSettings defaults{};

template <typename Processor>
void RunBlocks(benchmark::State& state, Processor& processor)
{
  const auto block = static_cast<int64_t>(state.range(0));
  const std::vector<double> input = Noise(static_cast<size_t>(block));
  std::vector<double> output(input.size());
  for (auto _ : state)
  {
    processor.process(input.data(), output.data(), block);
    // Together with the clobber, this makes the compiler treat the output as read, so it cannot
    // drop the processing as unused.
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  // Counts samples, not blocks, so the rates for 32 and 4096 samples share one scale.
  state.SetItemsProcessed(state.iterations() * block);
}

void Chain(benchmark::State& state)
{
  ExpanderChain chain;
  chain.apply(defaults);
  RunBlocks(state, chain);
}

void FusedLoop(benchmark::State& state)
{
  Testing::ReferenceExpander fused(defaults);
  RunBlocks(state, fused);
}

void SeparateLoops(benchmark::State& state)
{
  SeparateLoopExpander loops(defaults, static_cast<size_t>(state.range(0)));
  RunBlocks(state, loops);
}

BENCHMARK(Chain)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(FusedLoop)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(SeparateLoops)->Arg(32)->Arg(64)->Arg(512)->Arg(4096);
} // namespace
} // namespace Varo::Bench
