/*
 * Saves and restores the expander's state on a plug-in instance and watches what the host is told
 * about it. One parameterized suite runs the same restore through the component and through the
 * controller. A second fixture attaches a recording handler and reads its log after each step: a
 * restore or preset that changes a value gives one restart call, and one that changes nothing
 * gives none. Steps within a test build on the values left by the earlier ones, so their order
 * matters.
 */
#include "products/expander/blackbox/expander_fixture.h"
#include "support/state_bytes.h"

#include "hostlib/component_handler.h"

#include <cmath>

namespace Varo::Testing
{
namespace
{
using ComponentStateTest = ExpanderTest;

constexpr std::array<double, 5> defaults = {10, 10, 0, 2, -2};

// The two ways a host hands a saved component state back: to the component,
// and then to the controller, which is the same object here.
struct Restorer
{
  const char* name;
  Vst::tresult (*restore)(PluginInstance&, Vst::IBStream*);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Restorer. Without it the parameter would be printed as raw bytes.
void PrintTo(const Restorer& restorer, std::ostream* out)
{
  *out << restorer.name;
}

class ComponentStateRestore : public ExpanderTest, public testing::WithParamInterface<Restorer>
{
protected:
  Vst::tresult Restore(std::vector<std::uint8_t> bytes, StreamFaults faults = {})
  {
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes), faults);
    return GetParam().restore(instance, stream.get());
  }
};

Vst::tresult ComponentRestore(PluginInstance& instance, Vst::IBStream* stream)
{
  return instance.component()->setState(stream);
}

Vst::tresult ControllerRestore(PluginInstance& instance, Vst::IBStream* stream)
{
  return instance.controller()->setComponentState(stream);
}

TEST_F(ComponentStateTest, ComponentWritesTheSameBytesAsTheController)
{
  ASSERT_EQ(SetState(StateBytes({3.25, 77.5, -12.25, 17.0, -3.75}, 1)), Vst::kResultOk);
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  ASSERT_EQ(component().getState(stream.get()), Vst::kResultOk);
  EXPECT_EQ(stream->bytes(), StateBytes({3.25, 77.5, -12.25, 17.0, -3.75}, 1));
  EXPECT_EQ(component().getState(nullptr), Vst::kInvalidArgument);
}

TEST_P(ComponentStateRestore, RestoresEveryValueAndTheBypass)
{
  // 3.3333333333 has no exact binary form, so equal bytes afterwards show that the value was not
  // rounded to a display step on the way.
  const std::vector<std::uint8_t> saved = StateBytes({3.3333333333, 77.5, -12.25, 17.0, -3.75}, 1);
  ASSERT_EQ(Restore(saved), Vst::kResultOk);
  EXPECT_EQ(State(), saved);
  EXPECT_EQ(controller().getParamNormalized(bypass_id), 1.0);
  // Limited to the ranges as the controller's restore does.
  ASSERT_EQ(Restore(StateBytes({500.0, std::nan(""), -80.0, 0.5, 9.0}, 0)), Vst::kResultOk);
  // 500 becomes 100, -80 becomes -60, 0.5 becomes 1 and 9 becomes 0. NaN becomes 10, the
  // parameter's default, and not an end of its range.
  EXPECT_EQ(State(), StateBytes({100.0, 10.0, -60.0, 1.0, 0.0}, 0));
}

INSTANTIATE_TEST_SUITE_P(Restorers, ComponentStateRestore,
                         testing::Values(Restorer{"Component", ComponentRestore},
                                         Restorer{"Controller", ControllerRestore}),
                         [](const testing::TestParamInfo<Restorer>& info) { return std::string(info.param.name); });

// Hosts refresh what they show of the parameters when told so.
class RestartTest : public ExpanderTest
{
protected:
  // The handler's initializer, though declared below, has run by the time this body does.
  RestartTest() { controller().setComponentHandler(handler.get()); }

  std::vector<HandlerCall> Restarts() const
  {
    std::vector<HandlerCall> restarts;
    for (const HandlerCall& call : handler->Calls())
    {
      if (call.kind == HandlerCall::Kind::kRestartComponent)
      {
        restarts.push_back(call);
      }
    }
    // Emptying the log here makes each check cover just the calls since the one before. Calls of
    // other kinds are dropped with it.
    handler->Clear();
    return restarts;
  }

  void ExpectOneRestartForValues()
  {
    const std::vector<HandlerCall> restarts = Restarts();
    // Guards the access to the first element. A failure leaves this helper alone, and the calling
    // test goes on.
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0].flags, Vst::kParamValuesChanged);
  }

  Ptr<ComponentHandler> handler = MakeObject<ComponentHandler>();
};

TEST_F(RestartTest, EveryStateRestoreThatChangesValuesTellsTheHost)
{
  const std::vector<std::uint8_t> edited = StateBytes({20.0, 30.0, -6.0, 4.0, -1.0}, 0);
  ASSERT_EQ(SetState(edited), Vst::kResultOk);
  ExpectOneRestartForValues();
  ASSERT_EQ(SetState(edited), Vst::kResultOk);
  EXPECT_TRUE(Restarts().empty());

  // The bypass flag alone.
  ASSERT_EQ(SetState(StateBytes({20.0, 30.0, -6.0, 4.0, -1.0}, 1)), Vst::kResultOk);
  ExpectOneRestartForValues();

  // The component's restore, then the same bytes again through the controller.
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(StateBytes(defaults, 0));
  ASSERT_EQ(component().setState(stream.get()), Vst::kResultOk);
  ExpectOneRestartForValues();
  // The component has read the stream to its end, so the controller would find no bytes without
  // this.
  stream->Rewind();
  ASSERT_EQ(controller().setComponentState(stream.get()), Vst::kResultOk);
  EXPECT_TRUE(Restarts().empty());

  // A stream that ends after the parameter block still restores the values.
  std::vector<std::uint8_t> block = StateBytes({50.0, 30.0, -6.0, 4.0, -1.0}, 0);
  // Keeps the five 8-byte values and cuts off the 4-byte bypass flag.
  block.resize(40);
  // The result reports the missing flag, yet 50 has replaced the default 10, so the host must
  // still be told.
  EXPECT_EQ(SetState(block), Vst::kResultFalse);
  ExpectOneRestartForValues();
}

TEST_F(RestartTest, PresetRestoresThatChangeValuesTellTheHost)
{
  MonoProcessing processing(instance, {44100, 64, Vst::kSample64});
  std::vector<double> block(64, 0.0);
  Ptr<ParameterChanges> preset = MakeObject<ParameterChanges>(1, 1);
  preset->AddChange(preset_id, 0, 0.0);
  processing.Process(block, block, preset.get());
  // The values were already the defaults, so loading the preset changed nothing.
  EXPECT_TRUE(Restarts().empty());

  Ptr<ParameterChanges> edit = MakeObject<ParameterChanges>(1, 1);
  edit->AddChange(3, 0, 0.7);
  processing.Process(block, block, edit.get());
  // The host sent this edit itself and needs no notice of it. It moves the ratio off its default,
  // so that the next preset has something to change.
  EXPECT_TRUE(Restarts().empty());
  processing.Process(block, block, preset.get());
  ExpectOneRestartForValues();
  EXPECT_EQ(State(), StateBytes(defaults, 0));
}

TEST_F(ComponentStateTest, WithoutAHandlerRestoresStillWork)
{
  ASSERT_EQ(SetState(StateBytes({20.0, 30.0, -6.0, 4.0, -1.0}, 0)), Vst::kResultOk);
  EXPECT_EQ(StateValues(State()), (std::array<double, 5>{20.0, 30.0, -6.0, 4.0, -1.0}));
}
} // namespace
} // namespace Varo::Testing
