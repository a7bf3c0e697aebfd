// The component and its audio processor as a host finds them: interfaces,
// buses and their arrangements, sample sizes and set-ups, and the editor
// view.
#include "contract/module_contract.h"

#include "plugin/abi/abi_text.h"

#include <bit>
#include <cmath>

namespace Varo::Testing
{
namespace
{
using ComponentContract = ModuleContract;

TEST_P(ComponentContract, AnswersItsInterfacesAndRefusesOthers)
{
  for (const Vst::Uid& iid : module().interfaces)
  {
    void* object = nullptr;
    EXPECT_EQ(component().queryInterface(iid, &object), Vst::kResultOk);
    ASSERT_NE(object, nullptr);
    // A successful query hands out a reference, which must be given back. Each interface derives
    // from FUnknown, so release can be called without knowing which one it is.
    static_cast<Vst::FUnknown*>(object)->release();
  }
  for (const Vst::Uid& iid : module().refused_interfaces)
  {
    // Starts as a non-null dummy, never dereferenced, so that the check below proves the refused
    // query cleared the pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(component().queryInterface(iid, &object), Vst::kNoInterface);
    EXPECT_EQ(object, nullptr);
  }
}

// One object serves as both component and edit controller. It therefore names no controller class,
// yet the instance still finds a controller.
TEST_P(ComponentContract, IsItsOwnController)
{
  Vst::TUID id{};
  EXPECT_EQ(component().getControllerClassId(id), Vst::kNotImplemented);
  EXPECT_FALSE(instance.has_separate_controller());
  ASSERT_NE(instance.controller(), nullptr);
  EXPECT_EQ(component().setIoMode(0), Vst::kNotImplemented);
  Vst::RoutingInfo in{}, out{};
  EXPECT_EQ(component().getRoutingInfo(in, out), Vst::kNotImplemented);
}

TEST_P(ComponentContract, MakesANewEditorViewForEachRequestOfEditor)
{
  // The view arrives with a reference already held for the caller. Adopting it takes that one
  // over, so the pointer's release balances it.
  Ptr<Vst::IPlugView> first = Ptr<Vst::IPlugView>::adopt(controller().createView("editor"));
  Ptr<Vst::IPlugView> second = Ptr<Vst::IPlugView>::adopt(controller().createView("editor"));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  // The view's name must match exactly, case included. A null name gives no view either.
  EXPECT_EQ(controller().createView("Editor"), nullptr);
  EXPECT_EQ(controller().createView("other"), nullptr);
  EXPECT_EQ(controller().createView(nullptr), nullptr);

  // Filled with -1 so that the zeros expected for left and top must have been written by getSize.
  Vst::ViewRect size{-1, -1, -1, -1};
  ASSERT_EQ(first->getSize(&size), Vst::kResultOk);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.right, module().view_width);
  EXPECT_EQ(size.bottom, module().view_height);
  // Each platform's own window type only.
  const char* own = Vst::kComIdLayout ? Vst::kPlatformTypeHWND : Vst::kPlatformTypeX11EmbedWindowID;
  // The layout flag tells the platforms apart: where it is set, HWND is the supported type and the
  // X11 window the refused one, elsewhere the reverse.
  const char* other = Vst::kComIdLayout ? Vst::kPlatformTypeX11EmbedWindowID : Vst::kPlatformTypeHWND;
  EXPECT_EQ(first->isPlatformTypeSupported(own), Vst::kResultTrue);
  EXPECT_EQ(first->isPlatformTypeSupported(other), Vst::kResultFalse);
  EXPECT_EQ(first->isPlatformTypeSupported("NSView"), Vst::kResultFalse);
  EXPECT_EQ(first->canResize(), module().view_resizable ? Vst::kResultTrue : Vst::kResultFalse);
}

TEST_P(ComponentContract, DescribesItsBusesAndNoOthers)
{
  // Indexed by bus direction, as input is 0 and output 1. The totals serve twice: as the expected
  // bus counts, and further down as the first index past the last bus of each direction.
  Vst::int32 counts[2] = {};
  for (const BusFacts& bus : module().buses)
  {
    ++counts[bus.direction];
  }
  EXPECT_EQ(component().getBusCount(Vst::kAudio, Vst::kInput), counts[Vst::kInput]);
  EXPECT_EQ(component().getBusCount(Vst::kAudio, Vst::kOutput), counts[Vst::kOutput]);
  EXPECT_EQ(component().getBusCount(Vst::kEvent, Vst::kInput), 0);
  EXPECT_EQ(component().getBusCount(Vst::kEvent, Vst::kOutput), 0);
  // 7 is no media type; the answer is a count of zero, as this call has no error result.
  EXPECT_EQ(component().getBusCount(7, Vst::kInput), 0);

  for (const BusFacts& bus : module().buses)
  {
    SCOPED_TRACE(bus.name);
    Vst::BusInfo info{};
    ASSERT_EQ(component().getBusInfo(Vst::kAudio, bus.direction, bus.index, info), Vst::kResultOk);
    EXPECT_EQ(info.mediaType, Vst::kAudio);
    EXPECT_EQ(info.direction, bus.direction);
    EXPECT_EQ(info.channelCount, bus.channels);
    EXPECT_EQ(NarrowText(info.name), bus.name);
    EXPECT_EQ(info.busType, bus.type);
    EXPECT_EQ(info.flags, bus.flags);
    Vst::SpeakerArrangement arrangement = 0;
    ASSERT_EQ(processor().getBusArrangement(bus.direction, bus.index, arrangement), Vst::kResultOk);
    EXPECT_EQ(arrangement, bus.arrangement);
  }

  Vst::BusInfo info{};
  Vst::SpeakerArrangement arrangement = 0;
  for (const Vst::BusDirection direction : {Vst::kInput, Vst::kOutput})
  {
    SCOPED_TRACE(direction);
    EXPECT_EQ(component().getBusInfo(Vst::kAudio, direction, counts[direction], info), Vst::kResultFalse);
    EXPECT_EQ(processor().getBusArrangement(direction, counts[direction], arrangement), Vst::kResultFalse);
    EXPECT_EQ(component().activateBus(Vst::kAudio, direction, counts[direction], 1), Vst::kResultFalse);
  }
  EXPECT_EQ(component().getBusInfo(Vst::kEvent, Vst::kInput, 0, info), Vst::kResultFalse);
  // 2 is neither input nor output.
  EXPECT_EQ(component().getBusInfo(Vst::kAudio, 2, 0, info), Vst::kResultFalse);
  EXPECT_EQ(component().activateBus(Vst::kEvent, Vst::kInput, 0, 1), Vst::kResultFalse);
  // Activation is tried on the real buses too, so that the refusals above cannot come from a
  // component that refuses everything.
  for (const BusFacts& bus : module().buses)
  {
    EXPECT_EQ(component().activateBus(Vst::kAudio, bus.direction, bus.index, 1), Vst::kResultOk) << bus.name;
  }
}

// Offers each arrangement and then reads back what the buses hold, after a refusal as well as
// after a success. All cases run on one instance in table order, so each starts from what the one
// before it left.
TEST_P(ComponentContract, TakesTheArrangementsItServesAndSuggestsTheNearestForTheRest)
{
  for (const ArrangementCase& test : contract().arrangements)
  {
    // Copied because the call takes pointers to non-const arrangements. An empty list goes in as a
    // null pointer with a count of zero.
    std::vector<Vst::SpeakerArrangement> inputs = test.inputs, outputs = test.outputs;
    SCOPED_TRACE(testing::Message() << testing::PrintToString(inputs) << " -> " << testing::PrintToString(outputs));
    EXPECT_EQ(processor().setBusArrangements(
                inputs.empty() ? nullptr : inputs.data(), static_cast<Vst::int32>(inputs.size()),
                outputs.empty() ? nullptr : outputs.data(), static_cast<Vst::int32>(outputs.size())),
              test.result);
    // Compares bus by bus with the listed arrangements. A case that lists none has only its result
    // checked, as the loop then runs zero times.
    const auto expect_held = [&](Vst::BusDirection direction, const std::vector<Vst::SpeakerArrangement>& held)
    {
      for (std::size_t index = 0; index < held.size(); ++index)
      {
        const auto bus = static_cast<Vst::int32>(index);
        Vst::SpeakerArrangement now = 0;
        ASSERT_EQ(processor().getBusArrangement(direction, bus, now), Vst::kResultOk);
        EXPECT_EQ(now, held[index]) << "bus " << bus;
        Vst::BusInfo info{};
        component().getBusInfo(Vst::kAudio, direction, bus, info);
        // An arrangement has one bit per speaker, so its set bits are its channels: stereo, 0x3,
        // gives 2.
        EXPECT_EQ(info.channelCount, std::popcount(held[index])) << "bus " << bus;
      }
    };
    expect_held(Vst::kInput, test.suggested_inputs);
    expect_held(Vst::kOutput, test.suggested_outputs);
  }
}

// The two sizes are 0 and 1, so 2 and -1 are the nearest values outside them. Latency, tail and
// the answer to setProcessing differ between modules and come from their descriptions.
TEST_P(ComponentContract, ProcessesBothSampleSizes)
{
  EXPECT_EQ(processor().canProcessSampleSize(Vst::kSample32), Vst::kResultOk);
  EXPECT_EQ(processor().canProcessSampleSize(Vst::kSample64), Vst::kResultOk);
  EXPECT_EQ(processor().canProcessSampleSize(2), Vst::kResultFalse);
  EXPECT_EQ(processor().canProcessSampleSize(-1), Vst::kResultFalse);
  EXPECT_EQ(processor().getLatencySamples(), module().latency);
  EXPECT_EQ(processor().getTailSamples(), module().tail);
  EXPECT_EQ(processor().setProcessing(1), contract().set_processing);
  EXPECT_EQ(component().setActive(1), Vst::kResultOk);
  // Leaves the component inactive again before the fixture tears it down.
  EXPECT_EQ(component().setActive(0), Vst::kResultOk);
}

TEST_P(ComponentContract, RefusesSetUpsItCannotServe)
{
  struct Case
  {
    Vst::int32 sample_size;
    Vst::int32 max_block;
    double rate;
    Vst::tresult result;
  };
  // Each refused row spoils one field and keeps the others valid, so its result can be put down to
  // that field. An unknown sample size answers kResultFalse, while a bad rate or block size
  // answers kInvalidArgument. The last two rows show that unusual rates, 1000 and 1.2 million, are
  // still taken.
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
    // The same processor takes all the rows, so the accepted set-ups also show that earlier
    // refusals do no lasting harm.
    EXPECT_EQ(processor().setupProcessing(setup), test.result);
  }
}

// Runs each test above once per module. ModuleName supplies the suffix of the test's name, which
// must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Modules, ComponentContract, testing::ValuesIn(EveryModule()), ModuleName);
} // namespace
} // namespace Varo::Testing
