#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Varo::Bench
{
// The console report, followed by throughput ratios of benchmark pairs: the
// same argument of two benchmarks ("Chain/512" against "FusedLoop/512"), or
// two benchmarks without arguments. A pair without a reference names a
// benchmark that measures its ratio itself, in its counter "ratio".
class RatioReporter : public benchmark::ConsoleReporter
{
public:
  struct Pair
  {
    std::string measured;
    std::string reference;
    std::string label;
  };

  explicit RatioReporter(std::vector<Pair> pairs) : pairs(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark, otherwise its one run.
    for (const Run& run : runs)
    {
      const auto items = run.counters.find("items_per_second");
      const bool representative =
        run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median";
      if (items != run.counters.end() && representative)
      {
        throughput.emplace_back(run.run_name.str(), items->second.value);
      }
      const auto ratio = run.counters.find("ratio");
      if (ratio != run.counters.end() && representative)
      {
        own_ratios.emplace_back(run.run_name.str(), ratio->second.value);
      }
    }
  }

  void Finalize() override
  {
    ConsoleReporter::Finalize();
    std::printf("\nThroughput ratios (measured / reference):\n");
    for (const Pair& pair : pairs)
    {
      for (const auto& [name, value] : own_ratios)
      {
        if (pair.reference.empty() && (name == pair.measured || name.rfind(pair.measured + "/", 0) == 0))
        {
          std::printf("  %-56s %8.3f\n", (pair.label + name.substr(pair.measured.size())).c_str(), value);
        }
      }
      for (const auto& [name, value] : throughput)
      {
        if (name != pair.measured && name.rfind(pair.measured + "/", 0) != 0)
        {
          continue;
        }
        const std::string argument = name.substr(pair.measured.size());
        const auto reference =
          std::find_if(throughput.begin(), throughput.end(),
                       [&](const auto& entry) { return entry.first == pair.reference + argument; });
        if (reference != throughput.end() && reference->second > 0)
        {
          std::printf("  %-56s %8.3f\n", (pair.label + argument).c_str(), value / reference->second);
        }
      }
    }
    std::fflush(stdout);
  }

private:
  std::vector<Pair> pairs;
  std::vector<std::pair<std::string, double>> throughput; // in the order the runs were reported
  std::vector<std::pair<std::string, double>> own_ratios;
};
} // namespace Varo::Bench
