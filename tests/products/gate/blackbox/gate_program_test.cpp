// The factory bank as the host's program list: listed through IUnitInfo and
// selected with the Program parameter, sent with a block, told to the
// controller, or both, as hosts do.
#include "products/gate/blackbox/gate_fixture.h"

#include "products/gate/parameters/gate_presets.h"
#include "products/gate/parameters/gate_state.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace Varo::Testing
{
namespace
{
constexpr Vst::ParamID program_id = 200;

std::size_t ProgramCount()
{
  return GatePresets().size();
}

double ProgramValue(std::size_t program)
{
  return static_cast<double>(program) / static_cast<double>(ProgramCount() - 1);
}

// What a host does with each block's output changes: hands the last point of
// each to the controller, in the order of the queues.
void HandBack(const GateRun& run, Vst::IEditController& controller)
{
  for (const Reported& block : run.reports())
  {
    for (const auto& [id, points] : block)
    {
      if (!points.empty())
      {
        controller.setParamNormalized(id, points.back().second);
      }
    }
  }
}

// Each control's plain value as the controller holds it.
GateControlValues ControllerValues(Vst::IEditController& controller)
{
  GateControlValues values{};
  for (Vst::ParamID id = 0; id < values.size(); ++id)
  {
    values[id] = controller.normalizedParamToPlain(id, controller.getParamNormalized(id));
  }
  return values;
}

void ExpectValues(const GateControlValues& values, const GateControlValues& expected)
{
  for (std::size_t id = 0; id < values.size(); ++id)
  {
    EXPECT_NEAR(values[id], expected[id], 1e-9 * std::max(1.0, std::abs(expected[id]))) << "parameter " << id;
  }
}

// Each control's plain value as the component's state holds it.
GateControlValues StateValues(const PluginInstance& instance)
{
  const std::vector<std::uint8_t> bytes = SavedBytes(*instance.component());
  std::size_t taken = 0;
  const std::optional<GateControlValues> values = ReadGateState(
    [&](std::uint8_t* buffer, std::size_t count)
    {
      const std::size_t moved = std::min(count, bytes.size() - taken);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(taken), moved, buffer);
      taken += moved;
      return moved;
    });
  EXPECT_TRUE(values);
  return values.value_or(GateControlValues{});
}

Vst::int32 RestartFlags(const ComponentHandler& handler)
{
  Vst::int32 flags = 0;
  for (const HandlerCall& call : handler.Calls())
  {
    flags |= call.kind == HandlerCall::Kind::kRestartComponent ? call.flags : 0;
  }
  return flags;
}

// What the host reads again after a program: the values, and the latency
// when the program's lookahead moved it.
Vst::int32 ExpectedRestart(const GatePreset& preset)
{
  return Vst::kParamValuesChanged | (preset.settings.lookahead_ms > 0 ? Vst::kLatencyChanged : 0);
}

// A fresh instance with its own handler, as a host holds one.
struct HostedGate
{
  HostedGate() : handler(MakeObject<ComponentHandler>())
  {
    instance.Initialize();
    instance.controller()->setComponentHandler(handler.get());
  }

  Vst::IEditController& controller() { return *instance.controller(); }

  PluginInstance instance{GateModule()};
  Ptr<ComponentHandler> handler;
};

using GatePrograms = GateTest;

TEST_F(GatePrograms, TheRootUnitListsTheFactoryBankByName)
{
  Ptr<Vst::IUnitInfo> units = Ptr<Vst::IComponent>::share(&component()).query<Vst::IUnitInfo>();
  ASSERT_TRUE(units);
  ASSERT_EQ(units->getUnitCount(), 1);
  Vst::UnitInfo root{};
  ASSERT_EQ(units->getUnitInfo(0, root), Vst::kResultOk);
  EXPECT_EQ(root.id, Vst::kRootUnitId);
  EXPECT_EQ(root.parentUnitId, Vst::kNoParentUnitId);
  EXPECT_NE(root.programListId, Vst::kNoProgramListId);

  ASSERT_EQ(units->getProgramListCount(), 1);
  Vst::ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), Vst::kResultOk);
  EXPECT_EQ(list.id, root.programListId);
  EXPECT_EQ(NarrowText(list.name), "Factory presets");
  ASSERT_EQ(list.programCount, 12);
  ASSERT_EQ(static_cast<std::size_t>(list.programCount), ProgramCount());
  Vst::String128 name{};
  for (Vst::int32 program = 0; program < list.programCount; ++program)
  {
    ASSERT_EQ(units->getProgramName(list.id, program, name), Vst::kResultOk);
    EXPECT_EQ(NarrowText(name), GatePresets()[static_cast<std::size_t>(program)].name);
  }
  EXPECT_EQ(units->getProgramName(list.id, list.programCount, name), Vst::kResultFalse);
  EXPECT_EQ(units->getProgramName(list.id, -1, name), Vst::kResultFalse);
  EXPECT_EQ(units->getProgramName(list.id + 1, 0, name), Vst::kResultFalse);
  EXPECT_EQ(units->getProgramListInfo(1, list), Vst::kResultFalse);
}

TEST_F(GatePrograms, TheProgramParameterIsTheOneProgramChangeWithAStepPerPreset)
{
  std::vector<Vst::ParameterInfo> program_changes;
  for (Vst::int32 index = 0; index < controller().getParameterCount(); ++index)
  {
    Vst::ParameterInfo info{};
    ASSERT_EQ(controller().getParameterInfo(index, info), Vst::kResultOk);
    if ((info.flags & Vst::kIsProgramChange) != 0)
    {
      program_changes.push_back(info);
    }
  }
  ASSERT_EQ(program_changes.size(), 1u);
  const Vst::ParameterInfo& program = program_changes[0];
  EXPECT_EQ(program.id, program_id);
  EXPECT_EQ(NarrowText(program.title), "Program");
  EXPECT_EQ(program.flags, Vst::kCanAutomate | Vst::kIsList | Vst::kIsProgramChange);
  EXPECT_EQ(program.stepCount, static_cast<Vst::int32>(ProgramCount()) - 1);
  EXPECT_EQ(program.defaultNormalizedValue, 0.0);
  EXPECT_EQ(program.unitId, Vst::kRootUnitId);
  EXPECT_EQ(controller().getParamNormalized(program_id), 0.0);

  for (std::size_t index = 0; index < ProgramCount(); ++index)
  {
    const std::string name(GatePresets()[index].name);
    SCOPED_TRACE(name);
    EXPECT_EQ(ParameterText(program_id, ProgramValue(index)), name);
    EXPECT_EQ(controller().normalizedParamToPlain(program_id, ProgramValue(index)), static_cast<double>(index));
    EXPECT_EQ(controller().plainParamToNormalized(program_id, static_cast<double>(index)), ProgramValue(index));
    Vst::String128 wide{};
    WidenText(name, wide);
    double normalized = -1;
    ASSERT_EQ(controller().getParamValueByString(program_id, wide, normalized), Vst::kResultOk);
    EXPECT_EQ(normalized, ProgramValue(index));
  }
}

TEST_F(GatePrograms, EachProgramSentWithABlockGivesExactlyThePresetsValues)
{
  for (std::size_t index = 0; index < ProgramCount(); ++index)
  {
    const GatePreset& preset = GatePresets()[index];
    SCOPED_TRACE(std::string(preset.name));
    HostedGate gate;
    GateRun run(gate.instance);
    run.Set(program_id, static_cast<double>(index), 100);
    run.Run(Signal(2, std::vector<double>(1024)));

    // The component has the preset's values from the point on; a state keeps
    // values and no program, and Learn is an action no state keeps.
    EXPECT_EQ(SavedBytes(*gate.instance.component()), GateStateBytes(GatePresetValues(preset)));
    const Reported& first = run.reports().at(0);
    const GateControlValues expected = GatePresetValues(preset);
    for (Vst::ParamID id = 0; id < expected.size(); ++id)
    {
      const auto reported = first.find(id);
      ASSERT_NE(reported, first.end()) << "parameter " << id;
      ASSERT_EQ(reported->second.size(), 1u) << "parameter " << id;
      EXPECT_EQ(reported->second[0].first, 100) << "parameter " << id;
      EXPECT_EQ(reported->second[0].second, gate.controller().plainParamToNormalized(id, expected[id]))
        << "parameter " << id;
    }
    EXPECT_EQ(first.at(program_id), (std::vector<std::pair<Vst::int32, double>>{{100, ProgramValue(index)}}));
    // Until the host hands the changes back, the controller has not heard.
    EXPECT_EQ(gate.handler->Count(HandlerCall::Kind::kRestartComponent), 0u);

    HandBack(run, gate.controller());
    ExpectValues(ControllerValues(gate.controller()), expected);
    EXPECT_EQ(gate.controller().getParamNormalized(program_id), ProgramValue(index));
    EXPECT_EQ(RestartFlags(*gate.handler), ExpectedRestart(preset));
    EXPECT_EQ(gate.instance.processor()->getLatencySamples(),
              static_cast<Vst::uint32>(std::lround(preset.settings.lookahead_ms * rate / 1000)));
  }
}

TEST_F(GatePrograms, EachProgramToldToTheControllerGivesThePresetsValuesToo)
{
  for (std::size_t index = 0; index < ProgramCount(); ++index)
  {
    const GatePreset& preset = GatePresets()[index];
    SCOPED_TRACE(std::string(preset.name));
    HostedGate gate;
    ASSERT_EQ(gate.controller().setParamNormalized(program_id, ProgramValue(index)), Vst::kResultOk);
    ExpectValues(ControllerValues(gate.controller()), GatePresetValues(preset));
    EXPECT_EQ(RestartFlags(*gate.handler), ExpectedRestart(preset));
    const std::vector<std::uint8_t> state = GateStateBytes(GatePresetValues(preset));
    EXPECT_EQ(SavedBytes(*gate.instance.component()), state);
    GateRun run(gate.instance);
    run.Run(Signal(2, std::vector<double>(512)));
    EXPECT_EQ(SavedBytes(*gate.instance.component()), state);
  }
}

TEST_F(GatePrograms, AProgramThatStartsLearnStartsItHoweverTheHostSelectsIt)
{
  struct Case
  {
    const char* preset;
    bool to_controller;
    bool with_block;
  };
  const Case cases[] = {{"Learn", false, true},
                        {"Learn", true, false},
                        {"Kick", true, true},
                        {"Voice-over duck", false, true},
                        {"Tight gate", true, false}};
  const std::vector<double> material = SpeechOverNoise(4 * 48000, 21);
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.preset << (test.to_controller ? " to the controller" : "")
                                    << (test.with_block ? " with a block" : ""));
    const GatePreset& preset = *FindGatePreset(test.preset);
    const auto index = static_cast<std::size_t>(&preset - GatePresets().data());
    HostedGate gate;
    GateRun run(gate.instance, BusPlan::Main(1));
    if (test.to_controller)
    {
      gate.controller().setParamNormalized(program_id, ProgramValue(index));
    }
    if (test.with_block)
    {
      run.Set(program_id, static_cast<double>(index));
    }
    run.Run({material});
    // Learn went on, and let go by itself with its outcome, only where the
    // preset starts it; reported as pressed where the block alone chose the
    // program (the controller shows what a program it took starts, and the
    // block's point repeating its choice changes nothing).
    bool pressed = false;
    for (const Reported& block : run.reports())
    {
      const auto learn = block.find(Id::learn);
      pressed = pressed || (learn != block.end() && learn->second.front().second == 1);
    }
    EXPECT_EQ(pressed, preset.learn && test.with_block && !test.to_controller);
    EXPECT_EQ(run.LastReported(Id::learn), preset.learn || test.with_block ? 0.0 : -1.0);
    EXPECT_EQ(run.LastReported(Id::learn_result) > 0, preset.learn);

    // Handed back after Learn set the threshold, as a host busy elsewhere or
    // rendering offline does, the program is not applied again over it.
    const double threshold = run.LastReported(Id::threshold);
    HandBack(run, gate.controller());
    run.Run({std::vector<double>(512)});
    if (preset.learn)
    {
      const double learnt = gate.controller().normalizedParamToPlain(Id::threshold, threshold);
      // Over the -50 dBFS floor, below the speech.
      EXPECT_GT(learnt, -50);
      EXPECT_LT(learnt, -30);
      EXPECT_NEAR(StateValues(gate.instance)[Id::threshold], learnt, 1e-6);
      EXPECT_NEAR(ControllerValues(gate.controller())[Id::threshold], learnt, 1e-6);
    }
    EXPECT_EQ(run.LastReported(Id::learn), -1.0);
  }
}
} // namespace
} // namespace Varo::Testing
