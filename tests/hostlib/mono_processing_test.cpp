/*
 * Checks the helper that sets a plug-in up for one-channel processing and runs blocks through it.
 * The constructor arranges the buses, sets up the processing and switches it on; the destructor
 * switches it off again. Between the two, Process takes blocks of the precision and up to the
 * length that were set up, optionally with parameter changes.
 */
#include "hostlib/mono_processing.h"

#include "hostlib/fake_module_events.h"
#include "hostlib/host_error.h"
#include "hostlib/parameter_changes.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

class MonoProcessingTest : public Varo::Testing::FakeModuleTest
{
protected:
  // Built after the module of the base class and destroyed before it, as base members are
  // constructed first.
  Varo::PluginInstance instance{module};
};

TEST_F(MonoProcessingTest, SetsThePlugInUpAsAHostDoesAndStopsIt)
{
  instance.Initialize();
  {
    Varo::MonoProcessing processing(instance, {48000.0, 256, Vst::kSample64, Vst::kRealtime});
  }
  const Strings expected = {"entry",
                            "factory",
                            "create",
                            "initialize Varo Host",
                            "setBusArrangements mono",
                            "setupProcessing 48000 256 1",
                            "activateBus 0 1",
                            "activateBus 1 1",
                            "setActive 1",
                            "setProcessing 1",
                            "setProcessing 0",
                            "setActive 0"};
  EXPECT_EQ(events.events(), expected);
}

TEST_F(MonoProcessingTest, ProcessesSingleAndDoublePrecisionBlocks)
{
  {
    Varo::MonoProcessing processing(instance, {44100.0, 4, Vst::kSample32, Vst::kRealtime});
    const std::vector<float> input = {1.0f, -2.0f, 0.5f, 8.0f};
    // Filled with a value that is not an expected result, so an output left unwritten shows.
    // Without parameter changes the fake effect halves its input.
    std::vector<float> output(4, 99.0f);
    ASSERT_EQ(processing.Process(input, output), Vst::kResultOk);
    EXPECT_EQ(output, (std::vector<float>{0.5f, -1.0f, 0.25f, 4.0f}));
  }
  {
    Varo::MonoProcessing processing(instance, {44100.0, 4, Vst::kSample64, Vst::kOffline});
    // Input and output are the same memory, and 2 samples are fewer than the 4 set up; both are
    // allowed.
    std::vector<double> in_place = {1.0, 3.0};
    ASSERT_EQ(processing.Process(in_place, in_place), Vst::kResultOk);
    EXPECT_EQ(in_place, (std::vector<double>{0.5, 1.5}));
  }
}

TEST_F(MonoProcessingTest, PassesTheParameterChangesWithTheBlock)
{
  Varo::MonoProcessing processing(instance, {44100.0, 8, Vst::kSample64, Vst::kRealtime});
  // Room for one parameter with two points. The fake effect applies the last point to the whole
  // block, so both samples are multiplied by 3.0, giving 3.0 and 6.0, although the first point
  // asks for 2.0 at offset 0.
  auto changes = Varo::MakeObject<Varo::ParameterChanges>(1, 2);
  changes->AddChange(0, 0, 2.0);
  changes->AddChange(0, 1, 3.0);
  const std::vector<double> input = {1.0, 2.0};
  std::vector<double> output(2);
  ASSERT_EQ(processing.Process(input, output, changes.get()), Vst::kResultOk);
  EXPECT_EQ(output, (std::vector<double>{3.0, 6.0}));
}

TEST_F(MonoProcessingTest, ABlockAllocatesNothing)
{
  Varo::MonoProcessing processing(instance, {44100.0, 64, Vst::kSample32, Vst::kRealtime});
  auto changes = Varo::MakeObject<Varo::ParameterChanges>(1, 1);
  std::vector<float> input(64, 1.0f);
  std::vector<float> output(64);
  // Counting begins after the vectors, the change list and the processing exist, so just the loop
  // is measured.
  Varo::Testing::AllocationCounter counter;
  for (int block = 0; block < 4; ++block)
  {
    // The queue has room for a single point; without clearing, the next block's change would be
    // refused.
    changes->Clear();
    changes->AddChange(0, 0, 0.25);
    processing.Process(input, output, changes.get());
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(output[63], 0.25f);
}

TEST_F(MonoProcessingTest, RefusesBlocksThatDoNotFitTheSetUp)
{
  Varo::MonoProcessing processing(instance, {44100.0, 4, Vst::kSample32, Vst::kRealtime});
  std::vector<float> five(5);
  std::vector<float> four(4);
  std::vector<double> doubles(4);
  // Refused in turn: a block of 5 where 4 is the maximum, an output longer than its input, and
  // doubles where single precision was set up.
  EXPECT_THROW(processing.Process(five, five), Varo::HostError);
  EXPECT_THROW(processing.Process(four, five), Varo::HostError);
  EXPECT_THROW(processing.Process(doubles, doubles), Varo::HostError);
}
} // namespace
