#pragma once

// Start-up timed step by step, each time in a fresh process: what a host
// waits for when it inserts the first instance of a plug-in, and a second
// instance of it beside the first.
//
// Built into varo_peer_bench; run it as peer_bench.cpp's first lines say
// (<build>/bench/varo_peer_bench after scripts/setup bench).
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Varo::Bench
{
// Seconds per step; NaN for a step the plug-in's format does not have.
enum StartupStep
{
  startup_load,
  startup_create,
  startup_initialize,
  startup_setup,
  startup_activate,
  startup_first_block,
  startup_step_count
};
using StartupTimes = std::array<double, startup_step_count>;

struct StartupSample
{
  StartupTimes first;
  // The same module's second instance, created while the first lives (no load).
  StartupTimes second;
};

using StartupProbe = std::function<StartupSample()>;

// Runs `probe` in `repetitions` child processes forked from this one, after
// one untimed child that brings the files into the page cache. The caller
// must not have loaded what the probe loads. Throws std::runtime_error
// when a child fails.
std::vector<StartupSample> InFreshProcesses(const StartupProbe& probe, int repetitions);

// One of our modules, mono, 32-bit: load (the binary, its entry and the
// factory), createInstance, initialize, setupProcessing (with the bus
// arrangements), activate (buses, setActive, setProcessing) and the first
// block with parameter change lists.
StartupSample Vst3Startup(const std::filesystem::path& module_path, double sample_rate, std::int32_t block);

// An LV2 plug-in through lilv: load is the scan of every installed bundle,
// create is instantiate (which opens the binary), then activate and the
// first block.
StartupSample Lv2Startup(const std::string& uri, double sample_rate, std::int32_t block);
} // namespace Varo::Bench
