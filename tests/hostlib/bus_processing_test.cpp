/*
 * Tests BusProcessing with the logging mono module, and the helpers that read parameter changes
 * back. The processing object sets the plug-in up in its constructor and stops it in its
 * destructor, so the event log shows both ends.
 */
#include "tools/hostlib/bus_processing.h"

#include "fake_module_events.h"
#include "support/allocation_counter.h"
#include "tools/hostlib/host_error.h"
#include "tools/hostlib/parameter_change_reading.h"
#include "tools/hostlib/parameter_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

class BusProcessingTest : public Varo::Testing::FakeModuleTest
{
protected:
  Varo::PluginInstance instance{module};
};

TEST_F(BusProcessingTest, SetsAMonoPlugInUpAsMonoProcessingDoes)
{
  instance.Initialize();
  {
    // The scope ends before the comparison so that the two stopping events are logged.
    Varo::BusProcessing processing(instance, {48000.0, 256, Vst::kSample64, Vst::kRealtime}, {1});
  }
  const Strings expected = {"entry", "factory", "create", "initialize Varo Host", "setBusArrangements mono",
                            "setupProcessing 48000 256 1", "activateBus 0 1", "activateBus 1 1", "setActive 1",
                            "setProcessing 1", "setProcessing 0", "setActive 0"};
  EXPECT_EQ(events.events(), expected);
}

TEST_F(BusProcessingTest, RefusedArrangementsThrow)
{
  // The fake takes one mono input and one mono output, so stereo, an added sidechain and three
  // channels are all refused.
  EXPECT_THROW(Varo::BusProcessing(instance, {}, {2}), Varo::HostError);
  EXPECT_THROW(Varo::BusProcessing(instance, {}, {1, 1, true}), Varo::HostError);
  EXPECT_THROW(Varo::BusProcessing(instance, {}, {3}), Varo::HostError);
}

TEST_F(BusProcessingTest, ProcessesChannelArraysWithoutAllocating)
{
  Varo::BusProcessing processing(instance, {44100.0, 4, Vst::kSample32, Vst::kRealtime}, {1});
  const std::vector<float> input = {1.0f, -2.0f, 0.5f, 8.0f};
  // Filled with 99 so that a sample left unwritten would show.
  std::vector<float> output(4, 99.0f);
  const float* in[] = {input.data()};
  float* out[] = {output.data()};
  Varo::Testing::AllocationCounter counter;
  ASSERT_EQ(processing.Process<float>(in, out, {}, 4), Vst::kResultOk);
  EXPECT_EQ(counter.count(), 0u);
  // No change is passed, so the fake's default gain of 0.5 applies: -2 becomes -1 and 8 becomes 4.
  EXPECT_EQ(output, (std::vector<float>{0.5f, -1.0f, 0.25f, 4.0f}));
  EXPECT_THROW(processing.Process<float>(in, out, {}, 5), Varo::HostError);
  // The setup was for 32-bit samples; the null channels must be refused before they are read.
  const double* wide_in[] = {nullptr};
  double* wide_out[] = {nullptr};
  EXPECT_THROW(processing.Process<double>(wide_in, wide_out, {}, 4), Varo::HostError);
}

TEST(ParameterChangeReading, GivesEachParametersPointsAndItsLastValue)
{
  auto changes = Varo::MakeObject<Varo::ParameterChanges>(4, 4);
  changes->AddChange(7, 0, 0.25);
  changes->AddChange(3, 10, 0.5);
  // A second change of parameter 7 joins its earlier point instead of replacing it, although
  // parameter 3 came in between.
  changes->AddChange(7, 20, 0.75);
  using Points = std::vector<std::pair<Vst::int32, Vst::ParamValue>>;
  EXPECT_EQ(Varo::ChangePoints(*changes, 7), (Points{{0, 0.25}, {20, 0.75}}));
  // A parameter without changes gives an empty list, and no last value rather than zero.
  EXPECT_EQ(Varo::ChangePoints(*changes, 9), Points{});
  EXPECT_EQ(Varo::LastChange(*changes, 3), 0.5);
  EXPECT_EQ(Varo::LastChange(*changes, 7), 0.75);
  EXPECT_FALSE(Varo::LastChange(*changes, 9).has_value());
}
} // namespace
