/*
 * Times one table rebuild per iteration in three ways. Two benchmarks change a single parameter of
 * a GainExpanderFilter while the other keeps the value set before the loop, outside the timing;
 * the third fills 65536 entries with plain library calls as a baseline. Each iteration counts as
 * one item, so the items per second of any two can be divided directly.
 */
#include "dsp/gain_expander_filter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace Varo::Bench
{
namespace
{
// Alternating between two values, so every call really rebuilds.
void RebuildAfterSlopeChange(benchmark::State& state)
{
  GainExpanderFilter<double> curve(1);
  curve.set_softness(0.01);
  double slope = 2;
  for (auto _ : state)
  {
    slope = slope == 2 ? 3 : 2;
    curve.set_slope(slope);
  }
  state.SetItemsProcessed(state.iterations());
}

void RebuildAfterSoftnessChange(benchmark::State& state)
{
  GainExpanderFilter<double> curve(1);
  curve.set_slope(2);
  double softness = 0.01;
  for (auto _ : state)
  {
    softness = softness == 0.01 ? 0.1 : 0.01;
    curve.set_softness(softness);
  }
  state.SetItemsProcessed(state.iterations());
}

// The table by its formula, one entry after the other with the C library.
void StraightforwardRebuild(benchmark::State& state)
{
  std::vector<double> table;
  table.reserve(65536);
  double slope = 2;
  for (auto _ : state)
  {
    slope = slope == 2 ? 3 : 2;
    // Clearing keeps the reserved capacity, so no iteration times an allocation.
    table.clear();
    table.push_back(0.0);
    for (int k = 1; k < 65536; ++k)
    {
      // At k = 1024 the level is 0 and the knee 0.1, so slope 2 gives 10^-0.0025, about 0.994.
      const double level = std::log10(k * 0.0009765625) * -10.0;
      const double knee = std::sqrt(level * level + 0.01);
      table.push_back(std::pow(10.0, ((knee + level) / -40.0) * (slope - 1.0)));
    }
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(RebuildAfterSlopeChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(RebuildAfterSoftnessChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(StraightforwardRebuild)->Unit(benchmark::kMicrosecond);
} // namespace
} // namespace Varo::Bench
