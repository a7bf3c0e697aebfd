#pragma once

#include "support/module_descriptions.h"

#include "hostlib/audio_processing.h"
#include "hostlib/parameter_changes.h"
#include "plugin/abi/interfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Varo::Testing
{
// One call of setBusArrangements and its answer; where `suggested_inputs`
// and `suggested_outputs` are given, the arrangements every bus then holds.
struct ArrangementCase
{
  std::vector<Vst::SpeakerArrangement> inputs;
  std::vector<Vst::SpeakerArrangement> outputs;
  Vst::tresult result;
  std::vector<Vst::SpeakerArrangement> suggested_inputs{};
  std::vector<Vst::SpeakerArrangement> suggested_outputs{};
};

// One parameter as hosts find it, in the order of the list, with its
// default as a normalised or as a plain value (ContractModule::plain_defaults).
struct ParameterRecord
{
  Vst::ParamID id;
  const char* title;
  const char* units;
  Vst::int32 steps;
  double default_value;
  Vst::int32 flags;
};

// setParamNormalized(id, value), its answer and what getParamNormalized then
// reads, in the order of the rows.
struct ValueCase
{
  Vst::ParamID id;
  double value;
  Vst::tresult result;
  double stored;
};

// A text that is no value of parameter `id`.
struct RefusedText
{
  Vst::ParamID id;
  const char* text;
};

// A state the module cannot read whole, and the answer to restoring it.
struct RefusedState
{
  const char* name;
  std::vector<std::uint8_t> bytes;
  Vst::tresult result;
};

// A run of blocks on the audio thread, from the first block after the
// set-up: the buses, the blocks and the automation each block carries.
struct RealTimeRun
{
  BusPlan plan;
  double sample_rate;
  Vst::int32 max_block;
  int blocks;
  // The first blocks grow from one sample to the maximum.
  bool growing_blocks;
  bool output_changes;
  Vst::int32 sample_size;
  // The samples of every input channel; the block is processed in place.
  std::vector<float> (*signal)(std::size_t frames);
  void (*automate)(ParameterChanges& changes, int block);
};

// A module as the shared suites see it: its description and the tables of
// cases its contract holds.
struct ContractModule
{
  const ModuleDescription* module;
  std::vector<ArrangementCase> arrangements;
  std::vector<ParameterRecord> parameters;
  bool plain_defaults;
  // Short titles are empty, or repeat the titles.
  bool empty_short_titles;
  // setProcessing's answer: a plug-in with nothing to switch may decline.
  Vst::tresult set_processing;
  std::vector<ValueCase> values;
  std::vector<RefusedText> refused_texts;
  // A state away from the defaults, and states cut short or damaged.
  std::vector<std::uint8_t> edited_state;
  std::vector<RefusedState> refused_states;
  RealTimeRun real_time;
};

const std::vector<ContractModule>& ContractModules();

// For test names and the parameter gtest shows: the module's name.
std::string ModuleName(const testing::TestParamInfo<const ContractModule*>& info);
void PrintTo(const ContractModule* contract, std::ostream* out);
} // namespace Varo::Testing
