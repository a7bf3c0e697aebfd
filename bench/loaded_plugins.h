#pragma once

// The built plug-ins, each loaded once for the whole run as a host loads it.
#include "bench/bench_signals.h"

#include "hostlib/module.h"
#include "hostlib/mono_processing.h"
#include "hostlib/plugin_instance.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Varo::Bench
{
inline std::shared_ptr<const Module> ExpanderModule()
{
  static const std::shared_ptr<const Module> module = std::make_shared<Module>(VARO_MODULE_PATH);
  return module;
}

inline std::shared_ptr<const Module> GateModule()
{
  static const std::shared_ptr<const Module> module = std::make_shared<Module>(VARO_GATE_MODULE_PATH);
  return module;
}

// Initialises `instance` as hosts do, for a member initialiser list.
inline PluginInstance& Initialized(PluginInstance& instance)
{
  instance.Initialize();
  return instance;
}

// VaroExpander at its defaults, set up for mono blocks of noise.
template <typename Sample>
struct ExpanderNoise
{
  ExpanderNoise(double rate, std::size_t block)
    : instance(ExpanderModule()),
      processing(Initialized(instance),
                 {rate, static_cast<Vst::int32>(block), sizeof(Sample) == 4 ? Vst::kSample32 : Vst::kSample64}),
      input(NoiseOf<Sample>(block)), output(block)
  {
  }

  void Process() { processing.Process(input, output); }

  PluginInstance instance;
  MonoProcessing processing;
  const std::vector<Sample> input;
  std::vector<Sample> output;
};
} // namespace Varo::Bench
