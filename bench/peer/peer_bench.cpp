// VaroExpander and VaroGate beside LSP's gates (Debian's lsp-plugins-lv2,
// loaded through lilv), in one process, pinned to one core: start-up step by
// step in fresh processes, then every plug-in over the same 60 s of speech
// over noise at 48 kHz, 32-bit, repetition by repetition, each ratio the
// median of the paired ratios with their spread.
//
//   scripts/setup bench
//   cmake --build <build> --target varo_peer_bench VaroExpander VaroGate
//   <build>/bench/varo_peer_bench [--repetitions 21] [--seconds 60] [--cpu N] [--no-startup] [--only TEXT]
//
// --only runs just the contenders whose line holds TEXT ("VaroGate mono 32"),
// and the ratios among them: with valgrind --tool=callgrind
// --toggle-collect='*Contender::Pass*' it counts one contender's instructions,
// a measure that other work on the machine does not move.
//
// With no --cpu it runs on the core that was idlest as it started. Machines
// without lilv build everything else, and not this.
#include "bench/peer/contenders.h"
#include "bench/peer/startup.h"
#include "products/gate/parameters/gate_settings.h"

#include <sched.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Varo::Bench
{
namespace
{
constexpr double sample_rate = 48000;
constexpr const char* lsp_gate_mono = "http://lsp-plug.in/plugins/lv2/gate_mono";
constexpr const char* lsp_gate_stereo = "http://lsp-plug.in/plugins/lv2/gate_stereo";

struct Options
{
  int repetitions = 21;
  double seconds = 60;
  int cpu = -1;
  bool startup = true;
  std::string only;
};

Options ParseOptions(int argc, char** argv)
{
  Options options;
  for (int index = 1; index < argc; ++index)
  {
    const std::string option = argv[index];
    const bool has_value = index + 1 < argc;
    if (option == "--repetitions" && has_value)
    {
      options.repetitions = std::max(1, std::atoi(argv[++index]));
    }
    else if (option == "--seconds" && has_value)
    {
      options.seconds = std::max(1.0, std::atof(argv[++index]));
    }
    else if (option == "--cpu" && has_value)
    {
      options.cpu = std::atoi(argv[++index]);
    }
    else if (option == "--no-startup")
    {
      options.startup = false;
    }
    else if (option == "--only" && has_value)
    {
      options.only = argv[++index];
    }
    else
    {
      std::fprintf(stderr, "usage: %s [--repetitions N] [--seconds S] [--cpu N] [--no-startup] [--only TEXT]\n",
                   argv[0]);
      std::exit(2);
    }
  }
  return options;
}

// Idle time of every core so far, from /proc/stat, by core number.
std::vector<long long> IdleTimes()
{
  std::ifstream stat("/proc/stat");
  std::vector<long long> idle;
  std::string line;
  while (std::getline(stat, line))
  {
    int core = -1;
    long long user = 0, nice = 0, system = 0, idle_time = 0;
    if (std::sscanf(line.c_str(), "cpu%d %lld %lld %lld %lld", &core, &user, &nice, &system, &idle_time) == 5 &&
        core >= 0)
    {
      idle.resize(std::max(idle.size(), static_cast<std::size_t>(core) + 1), 0);
      idle[static_cast<std::size_t>(core)] = idle_time;
    }
  }
  return idle;
}

// Pins this process (and the children it forks) to one core: `cpu`, or else
// the one of those it may use that was idlest over a quarter of a second,
// since other work on a shared machine slows whatever shares its core.
// Answers the core, or -1 when pinning failed.
int PinToOneCore(int cpu)
{
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
  {
    return -1;
  }
  if (cpu < 0)
  {
    const std::vector<long long> before = IdleTimes();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const std::vector<long long> after = IdleTimes();
    long long most_idle = -1;
    for (int candidate = 0; candidate < CPU_SETSIZE; ++candidate)
    {
      const auto index = static_cast<std::size_t>(candidate);
      const long long idle = index < before.size() && index < after.size() ? after[index] - before[index] : 0;
      if (CPU_ISSET(candidate, &allowed) && idle > most_idle)
      {
        most_idle = idle;
        cpu = candidate;
      }
    }
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return cpu >= 0 && sched_setaffinity(0, sizeof(one), &one) == 0 ? cpu : -1;
}

std::string ProcessorName()
{
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line))
  {
    if (line.rfind("model name", 0) == 0)
    {
      const std::size_t colon = line.find(':');
      return colon == std::string::npos ? line : line.substr(colon + 2);
    }
  }
  return "unknown processor";
}

struct Spread
{
  double median = 0;
  double minimum = 0;
  double maximum = 0;
};

Spread SpreadOf(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {median, values.front(), values.back()};
}

void PrintStartupRow(const char* name, const std::vector<StartupSample>& samples, bool second)
{
  std::printf("  %-24s", name);
  std::vector<double> totals(samples.size(), 0.0);
  for (int step = 0; step < startup_step_count; ++step)
  {
    std::vector<double> values;
    for (std::size_t index = 0; index < samples.size(); ++index)
    {
      const double seconds = (second ? samples[index].second : samples[index].first)[static_cast<std::size_t>(step)];
      if (!std::isnan(seconds))
      {
        values.push_back(seconds * 1e3);
        totals[index] += seconds * 1e3;
      }
    }
    if (values.empty())
    {
      std::printf(" %8s", "-");
    }
    else
    {
      std::printf(" %8.3f", SpreadOf(values).median);
    }
  }
  const Spread total = SpreadOf(totals);
  std::printf(" %8.3f (%.3f-%.3f)\n", total.median, total.minimum, total.maximum);
}

void Startup(int repetitions)
{
  constexpr std::int32_t block = 512;
  const auto expander = InFreshProcesses([] { return Vst3Startup(VARO_MODULE_PATH, sample_rate, block); }, repetitions);
  const auto gate =
    InFreshProcesses([] { return Vst3Startup(VARO_GATE_MODULE_PATH, sample_rate, block); }, repetitions);
  const auto lsp = InFreshProcesses([] { return Lv2Startup(lsp_gate_mono, sample_rate, block); }, repetitions);
  std::printf("\nStart-up in ms, mono, block 512: median of %d fresh processes (total: min-max)\n", repetitions);
  std::printf("  %-24s %8s %8s %8s %8s %8s %8s %8s\n", "", "load", "create", "init", "setup", "activate", "block 1",
              "total");
  PrintStartupRow("VaroExpander, first", expander, false);
  PrintStartupRow("VaroExpander, second", expander, true);
  PrintStartupRow("VaroGate, first", gate, false);
  PrintStartupRow("VaroGate, second", gate, true);
  PrintStartupRow("LSP Gate Mono, first", lsp, false);
  PrintStartupRow("LSP Gate Mono, second", lsp, true);
  std::printf("  (LV2: load is lilv's scan of every bundle, create is instantiate: the binary, sample rate and all)\n");
  // What each of ours does before a host asks for more than an instance:
  // nothing it could leave for later.
  std::printf("  (VaroExpander: create builds the chain and its two gain tables, written out rather than computed;\n"
              "   initialize restores the default preset, whose curve it computes, and the first instance the\n"
              "   levels every curve shares; the editor and its images wait for a view.\n"
              "   VaroGate: create builds a chain at 44.1 kHz for stereo blocks of 4096, so that an instance\n"
              "   processes before any set-up; setup builds it again at the host's rate, buses and block)\n");
}

// LSP's ports set to VaroGate's defaults: threshold, hysteresis under it
// (LSP's is a ratio to its threshold), range, attack, release, detector and
// its reactivity, all wet, stereo linked to the louder channel. LSP's zone,
// over which its gain goes from the reduction to none, is as wide as the
// stretch below the threshold in force where our curve does the same. LSP's
// gate has no hold; ours holds for its default time.
std::vector<Lv2Contender::Setting> LspSettings(bool stereo, bool lookahead_and_highpass)
{
  const GateSettings ours;
  const auto gain = [](double decibels) { return static_cast<float>(std::pow(10.0, decibels / 20)); };
  const double slope = ours.ratio - 1;
  const double depth = -ours.range_db;
  const double knee_reach = std::sqrt(2 * ours.knee_db * depth / slope);
  const double zone_db = knee_reach <= ours.knee_db ? knee_reach : ours.knee_db / 2 + depth / slope;
  std::vector<Lv2Contender::Setting> settings = {{"enabled", 1.0f},
                                                 {"g_in", 1.0f},
                                                 {"g_out", 1.0f},
                                                 {"scm", ours.detector == GateSettings::Detector::rms ? 1.0f : 0.0f},
                                                 {"scr", static_cast<float>(ours.reactivity_ms)},
                                                 {"scp", 1.0f},
                                                 {"scl", 0.0f},
                                                 {"slpm", 0.0f},
                                                 {"gt", gain(ours.threshold_db)},
                                                 {"gz", gain(-zone_db)},
                                                 {"gh", 1.0f},
                                                 {"ht", gain(-ours.hysteresis_db)},
                                                 {"hz", gain(-zone_db)},
                                                 {"gr", gain(ours.range_db)},
                                                 {"at", static_cast<float>(ours.attack_ms)},
                                                 {"rt", static_cast<float>(ours.release_ms)},
                                                 {"mk", 1.0f},
                                                 {"cdr", 0.0f},
                                                 {"cwt", 1.0f},
                                                 {"sla", lookahead_and_highpass ? 5.0f : 0.0f},
                                                 {"shpm", lookahead_and_highpass ? 1.0f : 0.0f},
                                                 {"shpf", lookahead_and_highpass ? 100.0f : 10.0f}};
  if (stereo)
  {
    settings.push_back({"scs", 5.0f});
  }
  return settings;
}

// Lookahead (8) 5 ms and the sidechain high-pass (12) at 100 Hz, 12 dB/oct:
// LSP's "sla" and "shpm", "shpf" above.
const std::vector<Vst3Contender::Setting> gate_lookahead_and_highpass = {{8, 5.0}, {12, 100.0}};
// The demo's settings: attack 1 ms, release 60 ms, threshold -40 dB, slope 4, softness -2.
const std::vector<Vst3Contender::Setting> expander_settings = {{0, 1.0}, {1, 60.0}, {2, -40.0}, {3, 4.0}, {4, -2.0}};

// The contender as --only matches it: "VaroGate mono 32".
std::string LineOf(const Contender& contender)
{
  return contender.name() + (contender.channels() == 1 ? " mono " : " stereo ") + std::to_string(contender.block());
}

struct Ratio
{
  const char* label;
  std::size_t measured;
  std::size_t reference;
  // A ratio at least (or at most) `target`; no target at 0.
  double target = 0;
  bool at_most = false;
};

void Process(const Options& options)
{
  const PeerMaterial material = SpeechOverNoiseMaterial(sample_rate, options.seconds);
  const auto expander_module = std::make_shared<const Module>(VARO_MODULE_PATH);
  const auto gate_module = std::make_shared<const Module>(VARO_GATE_MODULE_PATH);
  Lv2World world;

  std::vector<std::unique_ptr<Contender>> contenders;
  const auto ours = [&](const char* name, const std::shared_ptr<const Module>& module, int channels, std::int32_t block,
                        const std::vector<Vst3Contender::Setting>& settings)
  {
    contenders.push_back(std::make_unique<Vst3Contender>(name, module, channels, block, sample_rate, settings));
    return contenders.size() - 1;
  };
  const auto peer = [&](const char* name, const char* uri, int channels, std::int32_t block, bool lookahead)
  {
    contenders.push_back(std::make_unique<Lv2Contender>(name, world, uri, channels, block, sample_rate,
                                                        LspSettings(channels == 2, lookahead)));
    return contenders.size() - 1;
  };
  const std::size_t expander = ours("VaroExpander", expander_module, 1, 512, expander_settings);
  const std::size_t expander_64 = ours("VaroExpander", expander_module, 1, 64, expander_settings);
  const std::size_t expander_32 = ours("VaroExpander", expander_module, 1, 32, expander_settings);
  const std::size_t gate = ours("VaroGate", gate_module, 1, 512, {});
  const std::size_t gate_64 = ours("VaroGate", gate_module, 1, 64, {});
  const std::size_t gate_32 = ours("VaroGate", gate_module, 1, 32, {});
  const std::size_t gate_ahead = ours("VaroGate, LA 5 ms + HP", gate_module, 1, 512, gate_lookahead_and_highpass);
  const std::size_t gate_stereo = ours("VaroGate", gate_module, 2, 512, {});
  const std::size_t lsp = peer("LSP Gate Mono", lsp_gate_mono, 1, 512, false);
  const std::size_t lsp_32 = peer("LSP Gate Mono", lsp_gate_mono, 1, 32, false);
  const std::size_t lsp_ahead = peer("LSP Gate Mono, LA + HP", lsp_gate_mono, 1, 512, true);
  const std::size_t lsp_stereo = peer("LSP Gate Stereo", lsp_gate_stereo, 2, 512, false);

  std::vector<bool> chosen;
  for (const auto& contender : contenders)
  {
    chosen.push_back(LineOf(*contender).find(options.only) != std::string::npos);
  }
  // Every contender starts its pass from the host's floating-point control
  // word, whatever the one before left behind.
  const unsigned int host_csr = _mm_getcsr();
  std::vector<bool> left_csr_changed(contenders.size(), false);
  std::vector<Contender::Levels> levels(contenders.size());
  for (std::size_t index = 0; index < contenders.size(); ++index)
  {
    _mm_setcsr(host_csr);
    if (chosen[index])
    {
      levels[index] = contenders[index]->RecordedPass(material);
    }
  }
  std::vector<std::vector<double>> seconds(contenders.size());
  for (int repetition = 0; repetition < options.repetitions; ++repetition)
  {
    // A different order each time, so that no contender always follows the same one.
    for (std::size_t turn = 0; turn < contenders.size(); ++turn)
    {
      const std::size_t index = (turn + static_cast<std::size_t>(repetition)) % contenders.size();
      if (!chosen[index])
      {
        continue;
      }
      _mm_setcsr(host_csr);
      seconds[index].push_back(contenders[index]->Pass(material));
      left_csr_changed[index] = left_csr_changed[index] || _mm_getcsr() != host_csr;
    }
  }
  _mm_setcsr(host_csr);

  const double frames = static_cast<double>(material.frames());
  std::printf("\nTime per frame in ns: median of %d (min-max); output RMS, all and in pauses (input %.1f dB); "
              "latency\n",
              options.repetitions, PauseLevelDb(material));
  for (std::size_t index = 0; index < contenders.size(); ++index)
  {
    if (!chosen[index])
    {
      continue;
    }
    const Contender& contender = *contenders[index];
    std::vector<double> nanoseconds;
    for (double value : seconds[index])
    {
      nanoseconds.push_back(value * 1e9 / frames);
    }
    const Spread spread = SpreadOf(nanoseconds);
    std::printf("  %-24s %-6s %4d %6.2f (%5.2f-%5.2f) %6.1f %6.1f dB %4.0f%s\n", contender.name().c_str(),
                contender.channels() == 1 ? "mono" : "stereo", contender.block(), spread.median, spread.minimum,
                spread.maximum, levels[index].all_db, levels[index].pauses_db, contender.latency(),
                left_csr_changed[index] ? "  (changed MXCSR)" : "");
  }

  const std::vector<Ratio> ratios = {
    {"LSP Gate Mono / VaroExpander", lsp, expander, 2.5},
    {"LSP Gate Mono / VaroGate mono, matched", lsp, gate, 2.0},
    {"LSP Gate Mono / VaroGate mono, LA 5 ms + HP 100 Hz", lsp_ahead, gate_ahead, 2.0},
    {"LSP Gate Stereo / VaroGate stereo", lsp_stereo, gate_stereo, 2.5},
    {"VaroGate mono / VaroExpander", gate, expander, 1.3, true},
    {"VaroExpander block 32 / 512, per sample", expander_32, expander, 1.6, true},
    {"VaroExpander block 64 / 512, per sample", expander_64, expander},
    {"VaroGate mono block 32 / 512, per sample", gate_32, gate, 1.6, true},
    {"VaroGate mono block 64 / 512, per sample", gate_64, gate},
    {"LSP Gate Mono block 32 / 512, per sample", lsp_32, lsp},
  };
  std::printf("\nRatios of time: median of the %d paired ratios (min-max)\n", options.repetitions);
  for (const Ratio& ratio : ratios)
  {
    if (!chosen[ratio.measured] || !chosen[ratio.reference])
    {
      continue;
    }
    std::vector<double> paired;
    for (std::size_t repetition = 0; repetition < seconds[ratio.measured].size(); ++repetition)
    {
      paired.push_back(seconds[ratio.measured][repetition] / seconds[ratio.reference][repetition]);
    }
    const Spread spread = SpreadOf(paired);
    std::printf("  %-52s %6.3f (%.3f-%.3f)", ratio.label, spread.median, spread.minimum, spread.maximum);
    if (ratio.target > 0)
    {
      const bool met = ratio.at_most ? spread.median <= ratio.target : spread.median >= ratio.target;
      std::printf("  target %s %.1f: %s", ratio.at_most ? "<=" : ">=", ratio.target, met ? "met" : "not met");
    }
    std::printf("\n");
  }

  // What a block costs beyond its samples: the extra time of the small
  // blocks over the 512-sample ones, shared out over the extra blocks.
  const auto per_block = [&](std::size_t small, std::size_t large)
  {
    std::vector<double> costs;
    const double extra_blocks = frames / contenders[small]->block() - frames / contenders[large]->block();
    for (std::size_t repetition = 0; repetition < seconds[small].size(); ++repetition)
    {
      costs.push_back((seconds[small][repetition] - seconds[large][repetition]) * 1e9 / extra_blocks);
    }
    return SpreadOf(costs).median;
  };
  if (!options.only.empty())
  {
    return;
  }
  std::printf("\nCost of a block beyond its samples, ns (median): from blocks of 32 (and 64) against 512\n");
  std::printf("  VaroExpander %.0f (%.0f), VaroGate mono %.0f (%.0f), LSP Gate Mono %.0f\n",
              per_block(expander_32, expander), per_block(expander_64, expander), per_block(gate_32, gate),
              per_block(gate_64, gate), per_block(lsp_32, lsp));
  std::printf("\nLSP: %s\n", static_cast<const Lv2Contender&>(*contenders[lsp]).binary_path().c_str());
}
} // namespace
} // namespace Varo::Bench

int main(int argc, char** argv)
{
  using namespace Varo::Bench;
  const Options options = ParseOptions(argc, argv);
  const int cpu = PinToOneCore(options.cpu);
  std::printf("Peer benchmark: %.0f s of speech over noise at %.0f Hz, 32-bit, %d paired repetitions, %s, ",
              options.seconds, sample_rate, options.repetitions, ProcessorName().c_str());
  if (cpu < 0)
  {
    std::printf("not pinned (sched_setaffinity refused)\n");
  }
  else
  {
    std::printf("pinned to core %d\n", cpu);
  }
  try
  {
    // Before this process loads any plug-in, so that each child loads its own.
    if (options.startup)
    {
      Startup(options.repetitions);
    }
    Process(options);
  }
  catch (const std::exception& error)
  {
    std::fprintf(stderr, "varo_peer_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
