/*
 * Walks one plug-in instance through its life, from before initialize to a second initialize after
 * terminate, with the same checks in both uninitialized phases.
 */
#include "products/expander/blackbox/expander_fixture.h"

namespace Varo::Testing
{
namespace
{
// Unlike VaroGate, the expander has no parameters or buses before initialize.
TEST(ComponentLifecycle, CallsOutsideInitializeFailCleanly)
{
  PluginInstance instance(ExpanderModule());
  Vst::IEditController& controller = *instance.controller();
  Vst::IComponent& component = *instance.component();
  const auto expect_uninitialised = [&]
  {
    EXPECT_EQ(controller.getParameterCount(), 0);
    Vst::ParameterInfo info{};
    EXPECT_EQ(controller.getParameterInfo(0, info), Vst::kResultFalse);
    EXPECT_EQ(component.getBusCount(Vst::kAudio, Vst::kInput), 0);
    Vst::BusInfo bus{};
    EXPECT_EQ(component.getBusInfo(Vst::kAudio, Vst::kOutput, 0, bus), Vst::kResultFalse);
    EXPECT_EQ(component.activateBus(Vst::kAudio, Vst::kOutput, 0, 1), Vst::kResultFalse);
    // Nothing set up: a block is accepted and leaves the output alone.
    RawBlock<float> block(32);
    // A fill other than zero, so that a process call writing silence would show.
    block.output.assign(32, 0.25f);
    EXPECT_EQ(instance.processor()->process(block.data), Vst::kResultOk);
    EXPECT_EQ(block.output, std::vector<float>(32, 0.25f));
  };
  expect_uninitialised();

  instance.Initialize();
  // Five expander parameters, the bypass and the preset selector.
  EXPECT_EQ(controller.getParameterCount(), 7);
  // A second initialize without a terminate between is refused, and must not add the parameters
  // again.
  EXPECT_EQ(component.initialize(nullptr), Vst::kResultFalse);
  EXPECT_EQ(controller.getParameterCount(), 7);

  EXPECT_EQ(component.terminate(), Vst::kResultOk);
  // Terminate must bring back the same empty answers, after which initialize works anew.
  expect_uninitialised();
  EXPECT_EQ(component.initialize(nullptr), Vst::kResultOk);
  EXPECT_EQ(controller.getParameterCount(), 7);
}
} // namespace
} // namespace Varo::Testing
