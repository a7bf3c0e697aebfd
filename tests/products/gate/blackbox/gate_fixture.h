#pragma once

#include "support/concatenated.h"
#include "support/loaded_plugin_test.h"
#include "support/test_signals.h"

#include "hostlib/audio_processing.h"
#include "hostlib/component_handler.h"
#include "hostlib/memory_stream.h"
#include "hostlib/module.h"
#include "hostlib/parameter_changes.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/interfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Varo::Testing
{
// The IDs hosts store, as the product defines them.
namespace Id
{
inline constexpr Vst::ParamID threshold = 0, hysteresis = 1, ratio = 2, knee = 3, range = 4, attack = 5, hold = 6,
                              release = 7, lookahead = 8, detector = 9, reactivity = 10, sidechain = 11, highpass = 12,
                              lowpass = 13, listen = 14, link = 15, mix = 16, output = 17, learn = 18, bypass = 19,
                              mode = 20, slope = 21, gain_reduction = 100, input_level = 101, output_level = 102,
                              gate_state = 103, sidechain_signal = 104, learn_result = 105;
} // namespace Id

// The built module, loaded once for the whole program as a host loads it.
std::shared_ptr<const Module> GateModule();

inline constexpr double rate = 48000;

// One array per channel.
using Signal = std::vector<std::vector<double>>;

// A square wave of `level_db` (its peak and its RMS level alike), so that both
// detectors read the level at once and every sample shows the gain.
std::vector<double> Square(std::size_t frames, double level_db, double frequency = 500);
std::vector<double> Sine(std::size_t frames, double amplitude, double frequency);
std::vector<double> Sum(const std::vector<double>& a, const std::vector<double>& b);
// Speech-like material: bursts of 80 to 300 ms at -30 to -12 dBFS with gaps
// of 100 to 400 ms, over a steady pink-noise floor at -50 dBFS.
std::vector<double> SpeechOverNoise(std::size_t frames, unsigned seed);

// The gain from `input` to `output` over [from, to), in dB, by their energies.
double GainDb(const std::vector<double>& output, const std::vector<double>& input, std::size_t from, std::size_t to);
// The gain of one sample, in dB.
double SampleGainDb(const std::vector<double>& output, const std::vector<double>& input, std::size_t at);

// The values of one block's output parameter changes: each ID's points.
using Reported = std::map<Vst::ParamID, std::vector<std::pair<Vst::int32, double>>>;

// A fresh instance of the gate, initialised as hosts do, with a component
// handler that records what the plug-in asks of the host.
class GateTest : public LoadedPluginTest
{
protected:
  GateTest();

  // The component's state.
  std::vector<std::uint8_t> State();
  Vst::tresult SetState(std::vector<std::uint8_t> bytes);
  Vst::tresult SetComponentState(std::vector<std::uint8_t> bytes);

  double Normalized(Vst::ParamID id, double plain) { return controller().plainParamToNormalized(id, plain); }

  Ptr<ComponentHandler> handler;
};

// The gate running as a host runs it: blocks of a fixed size, settings sent
// as parameter changes with the next block, output changes collected.
class GateRun
{
public:
  GateRun(PluginInstance& instance, BusPlan plan = BusPlan::Main(2), Vst::int32 block = 512,
          Vst::int32 sample_size = Vst::kSample64);

  // From the next block on (at offset 0, or at `offset` of it).
  void Set(Vst::ParamID id, double plain, Vst::int32 offset = 0);

  // Runs the whole input through, the changes set so far going with its first
  // block; `key` feeds the auxiliary bus when the plan has one.
  Signal Run(const Signal& input, const Signal& key = {});

  // One entry per block of the last run.
  const std::vector<Reported>& reports() const { return block_reports; }
  // The last value of `id` reported in the last run, or -1.
  double LastReported(Vst::ParamID id) const;

private:
  PluginInstance& instance;
  Vst::int32 block;
  AudioProcessing processing;
  Ptr<ParameterChanges> pending;
  Ptr<ParameterChanges> reported;
  std::vector<Reported> block_reports;
};
} // namespace Varo::Testing
