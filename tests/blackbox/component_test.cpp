/*
 * Pins down what the expander tells a host about itself: the interfaces it answers, its buses and
 * speaker arrangements, the sample sizes and set-ups it takes, and the result code of each
 * refusal. Most tests question the initialised instance of the fixture and process no audio. The
 * lifecycle test builds its own instance, because it has to look at the plug-in before initialize,
 * after it, after terminate and after a second start.
 */
#include "expander_fixture.h"

#include "host/vst3/text.h"

#include <cmath>

namespace Varo::Testing
{
namespace
{
using ComponentTest = ExpanderTest;

TEST_F(ComponentTest, AnswersItsSevenInterfacesAndRefusesOthers)
{
  for (const Vst::Uid& iid : {Vst::FUnknown::iid, Vst::IPluginBase::iid, Vst::IComponent::iid,
                              Vst::IAudioProcessor::iid, Vst::IEditController::iid, Vst::IEditController2::iid,
                              Vst::IUnitInfo::iid})
  {
    void* object = nullptr;
    EXPECT_EQ(component().queryInterface(iid, &object), Vst::kResultOk);
    ASSERT_NE(object, nullptr);
    // A successful query adds a reference that belongs to the caller, so it is given back here.
    // Each interface begins with the methods of FUnknown, which is why release can be called
    // through this cast whichever one was asked for.
    static_cast<Vst::FUnknown*>(object)->release();
  }
  for (const Vst::Uid& iid : {Vst::IConnectionPoint::iid, Vst::IMidiMapping::iid, Vst::IPluginFactory::iid})
  {
    // Starts non-null, so the check for null below proves that a refused query clears the pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(component().queryInterface(iid, &object), Vst::kNoInterface);
    EXPECT_EQ(object, nullptr);
  }
}

TEST_F(ComponentTest, IsItsOwnController)
{
  Vst::TUID id{};
  // This result tells a host that there is no separate controller class to create, so it asks the
  // component itself for the controller interface.
  EXPECT_EQ(component().getControllerClassId(id), Vst::kNotImplemented);
  EXPECT_FALSE(instance.has_separate_controller());
  EXPECT_EQ(component().setIoMode(0), Vst::kNotImplemented);
  Vst::RoutingInfo in{}, out{};
  EXPECT_EQ(component().getRoutingInfo(in, out), Vst::kNotImplemented);
}

TEST_F(ComponentTest, HasOneMonoInputAndOneMonoOutputBus)
{
  EXPECT_EQ(component().getBusCount(Vst::kAudio, Vst::kInput), 1);
  EXPECT_EQ(component().getBusCount(Vst::kAudio, Vst::kOutput), 1);
  EXPECT_EQ(component().getBusCount(Vst::kEvent, Vst::kInput), 0);
  EXPECT_EQ(component().getBusCount(Vst::kEvent, Vst::kOutput), 0);
  EXPECT_EQ(component().getBusCount(7, Vst::kInput), 0);

  struct Case
  {
    Vst::BusDirection direction;
    const char* name;
  };
  for (const Case& bus : {Case{Vst::kInput, "Main Input"}, Case{Vst::kOutput, "Output"}})
  {
    Vst::BusInfo info{};
    ASSERT_EQ(component().getBusInfo(Vst::kAudio, bus.direction, 0, info), Vst::kResultOk);
    EXPECT_EQ(info.mediaType, Vst::kAudio);
    EXPECT_EQ(info.direction, bus.direction);
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(NarrowText(info.name), bus.name);
    EXPECT_EQ(info.busType, Vst::kMain);
    EXPECT_EQ(info.flags, 1u);
    // Zero stands for no speaker at all, so a call that reported success without writing would
    // fail the comparison with mono.
    Vst::SpeakerArrangement arrangement = 0;
    EXPECT_EQ(processor().getBusArrangement(bus.direction, 0, arrangement), Vst::kResultOk);
    EXPECT_EQ(arrangement, Vst::kMono);
  }

  Vst::BusInfo info{};
  Vst::SpeakerArrangement arrangement = 0;
  // An index one past the last, a media type without buses and a direction that is neither input
  // nor output each give kResultFalse.
  EXPECT_EQ(component().getBusInfo(Vst::kAudio, Vst::kInput, 1, info), Vst::kResultFalse);
  EXPECT_EQ(component().getBusInfo(Vst::kEvent, Vst::kInput, 0, info), Vst::kResultFalse);
  EXPECT_EQ(component().getBusInfo(Vst::kAudio, 2, 0, info), Vst::kResultFalse);
  EXPECT_EQ(processor().getBusArrangement(Vst::kOutput, 1, arrangement), Vst::kResultFalse);
  EXPECT_EQ(component().activateBus(Vst::kAudio, Vst::kOutput, 0, 1), Vst::kResultOk);
  EXPECT_EQ(component().activateBus(Vst::kAudio, Vst::kOutput, 1, 1), Vst::kResultFalse);
  EXPECT_EQ(component().activateBus(Vst::kEvent, Vst::kInput, 0, 1), Vst::kResultFalse);
}

TEST_F(ComponentTest, AcceptsOneSpeakerInAndOutOnOneInputBus)
{
  struct Case
  {
    std::vector<Vst::SpeakerArrangement> inputs;
    std::vector<Vst::SpeakerArrangement> outputs;
    Vst::tresult result;
  };
  // What counts is one speaker on each side, not which one: left, right and mono pass, and right
  // in with mono out need not match. Stereo on either side, a second input bus, an arrangement
  // without speakers and a missing input or output are refused.
  const Case cases[] = {
    {{Vst::kMono}, {Vst::kMono}, Vst::kResultOk},
    {{Vst::kSpeakerL}, {Vst::kSpeakerL}, Vst::kResultOk},
    {{Vst::kSpeakerR}, {Vst::kMono}, Vst::kResultOk},
    {{Vst::kStereo}, {Vst::kMono}, Vst::kResultFalse},
    {{Vst::kMono}, {Vst::kStereo}, Vst::kResultFalse},
    {{Vst::kMono, Vst::kMono}, {Vst::kMono}, Vst::kResultFalse},
    {{0}, {Vst::kMono}, Vst::kResultFalse},
    {{}, {Vst::kMono}, Vst::kResultFalse},
    {{Vst::kMono}, {}, Vst::kResultFalse},
  };
  for (const Case& test : cases)
  {
    // The call takes pointers to non-const arrangements, so it gets copies and the table stays
    // const.
    std::vector<Vst::SpeakerArrangement> inputs = test.inputs, outputs = test.outputs;
    SCOPED_TRACE(testing::Message() << testing::PrintToString(inputs) << " -> " << testing::PrintToString(outputs));
    // An empty list goes in as a null pointer with a count of 0, since data() of an empty vector
    // need not be null.
    EXPECT_EQ(processor().setBusArrangements(inputs.empty() ? nullptr : inputs.data(),
                                             static_cast<Vst::int32>(inputs.size()),
                                             outputs.empty() ? nullptr : outputs.data(),
                                             static_cast<Vst::int32>(outputs.size())),
              test.result);
  }
}

TEST_F(ComponentTest, ProcessesBothSampleSizesWithoutLatencyOrTail)
{
  EXPECT_EQ(processor().canProcessSampleSize(Vst::kSample32), Vst::kResultOk);
  EXPECT_EQ(processor().canProcessSampleSize(Vst::kSample64), Vst::kResultOk);
  EXPECT_EQ(processor().canProcessSampleSize(2), Vst::kResultFalse);
  EXPECT_EQ(processor().canProcessSampleSize(-1), Vst::kResultFalse);
  // Zero latency means that the host has no delay to compensate, and a zero tail that it need not
  // keep processing once the input is silent.
  EXPECT_EQ(processor().getLatencySamples(), 0u);
  EXPECT_EQ(processor().getTailSamples(), 0u);
  EXPECT_EQ(processor().setProcessing(1), Vst::kNotImplemented);
  EXPECT_EQ(component().setActive(1), Vst::kResultOk);
  EXPECT_EQ(component().setActive(0), Vst::kResultOk);
}

TEST_F(ComponentTest, RefusesSetUpsItCannotServe)
{
  struct Case
  {
    Vst::int32 sample_size;
    Vst::int32 max_block;
    double rate;
    Vst::tresult result;
  };
  // There are two kinds of refusal: an unknown sample size gives kResultFalse, while a bad rate or
  // block length gives kInvalidArgument. 1.2e6 passes and 1e12 does not, so the upper limit on the
  // rate lies between them. NaN has its own row because it compares false with every number, so a
  // check such as rate <= 0 would let it through.
  const Case cases[] = {
    {2, 512, 44100, Vst::kResultFalse},
    {-1, 512, 44100, Vst::kResultFalse},
    {Vst::kSample32, 512, 0, Vst::kInvalidArgument},
    {Vst::kSample32, 512, -48000, Vst::kInvalidArgument},
    {Vst::kSample64, 512, std::nan(""), Vst::kInvalidArgument},
    {Vst::kSample64, 512, 1e12, Vst::kInvalidArgument},
    {Vst::kSample64, 0, 44100, Vst::kInvalidArgument},
    {Vst::kSample64, 512, 1000, Vst::kResultOk},
    {Vst::kSample32, 64, 1.2e6, Vst::kResultOk},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(testing::Message() << test.sample_size << " " << test.max_block << " " << test.rate);
    Vst::ProcessSetup setup{Vst::kRealtime, test.sample_size, test.max_block, test.rate};
    EXPECT_EQ(processor().setupProcessing(setup), test.result);
  }
}

// Uses TEST and not the fixture, whose instance is initialised already, so that the state before
// initialize can be seen.
TEST(ComponentLifecycle, CallsOutsideInitializeFailCleanly)
{
  PluginInstance instance(ExpanderModule());
  Vst::IEditController& controller = *instance.controller();
  Vst::IComponent& component = *instance.component();
  // Runs before the first initialize and again after terminate, since both states have to look the
  // same to a host.
  const auto expect_uninitialised = [&] {
    EXPECT_EQ(controller.getParameterCount(), 0);
    Vst::ParameterInfo info{};
    EXPECT_EQ(controller.getParameterInfo(0, info), Vst::kResultFalse);
    EXPECT_EQ(component.getBusCount(Vst::kAudio, Vst::kInput), 0);
    Vst::BusInfo bus{};
    EXPECT_EQ(component.getBusInfo(Vst::kAudio, Vst::kOutput, 0, bus), Vst::kResultFalse);
    EXPECT_EQ(component.activateBus(Vst::kAudio, Vst::kOutput, 0, 1), Vst::kResultFalse);
    // Nothing set up: a block is accepted and leaves the output alone.
    RawBlock<float> block(32);
    // A non-zero fill, so output that was cleared to silence would show.
    block.output.assign(32, 0.25f);
    EXPECT_EQ(instance.processor()->process(block.data), Vst::kResultOk);
    EXPECT_EQ(block.output, std::vector<float>(32, 0.25f));
  };
  expect_uninitialised();

  instance.Initialize();
  // The five parameters plus bypass and preset.
  EXPECT_EQ(controller.getParameterCount(), 7);
  // A second initialize is refused and must not register the parameters again, which would raise
  // the count above seven.
  EXPECT_EQ(component.initialize(nullptr), Vst::kResultFalse);
  EXPECT_EQ(controller.getParameterCount(), 7);

  EXPECT_EQ(component.terminate(), Vst::kResultOk);
  expect_uninitialised();
  // After terminate the same object can be started again, and it gets its full set of parameters
  // back.
  EXPECT_EQ(component.initialize(nullptr), Vst::kResultOk);
  EXPECT_EQ(controller.getParameterCount(), 7);
}
} // namespace
} // namespace Varo::Testing
