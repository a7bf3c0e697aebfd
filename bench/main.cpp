#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  // Names must match the registered ones, template argument included, so renaming a benchmark
  // means changing its row here. A quotient is fair only if both sides count items alike: the
  // stereo gate counts frames, so its rows give the cost of two channels against one expander. The
  // Turns benchmarks time both sides themselves and leave the result in a counter called ratio.
  Varo::Bench::RatioReporter reporter({
    {"Chain", "FusedLoop", "filter graph / one fused loop"},
    {"Chain", "SeparateLoops", "filter graph / one loop per filter"},
    {"ProcessCall<double>", "Chain", "process call, 64-bit / bare chain"},
    {"ProcessCall<float>", "Chain", "process call, 32-bit / bare chain"},
    {"SpeechProcessCall<double>", "SpeechChain", "process call on speech, 64-bit / bare chain"},
    {"SpeechProcessCall<float>", "SpeechChain", "process call on speech, 32-bit / bare chain"},
    {"SpeechTurns<double>", "", "the same in turns, 64-bit"},
    {"SpeechTurns<float>", "", "the same in turns, 32-bit"},
    {"RebuildAfterSlopeChange", "StraightforwardRebuild", "rebuild speed-up, slope change"},
    {"RebuildAfterSoftnessChange", "StraightforwardRebuild", "rebuild speed-up, softness change"},
    {"SteadySignal", "SilenceAfterBurst", "cost of silence after a burst / steady, plug-in"},
    {"BareChainSteadySignal", "BareChainSilenceAfterBurst", "the same, bare chain without flushing"},
    // Throughput of the expander over the gate's: the gate's cost in expanders.
    {"Chain", "GateMono", "gate mono, cost / expander's"},
    {"Chain", "GateStereo", "gate stereo linked, cost / expander's"},
    {"Chain", "GateMonoBursts", "gate mono on bursts, cost / expander's"},
    {"Chain", "GateStereoBursts", "gate stereo on bursts, cost / expander's"},
    {"ExpanderProcess", "GateProcessMono", "VaroGate mono / VaroExpander, cost per sample"},
    {"ExpanderProcess", "GateProcessStereo", "VaroGate stereo linked / VaroExpander, per frame"},
    {"GateTurnsMono", "", "the same in turns, mono"},
    {"GateTurnsStereo", "", "the same in turns, stereo linked"},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
