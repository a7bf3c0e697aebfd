/*
 * Drives AudioProcessing against two fake modules: a mono effect that records the calls it gets,
 * and a sidechain effect whose output can be worked out by hand. An AudioProcessing sets the
 * plug-in up when it is built and stops it when it is destroyed; in between, the tests pass
 * blocks, parameter changes and meters through Process. The instance must outlive the processing,
 * so the fixtures hold the instance and each test keeps its processing local.
 */
#include "hostlib/audio_processing.h"

#include "hostlib/bus_layout.h"
#include "hostlib/component_handler.h"
#include "hostlib/fake_module_events.h"
#include "hostlib/host_error.h"
#include "hostlib/parameter_changes.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The fake sidechain effect's parameters (see its source).
constexpr Vst::ParamID kGain = 0;
constexpr Vst::ParamID kDelay = 1;
constexpr Vst::ParamID kKey = 2;
constexpr Vst::ParamID kReduction = 100;
constexpr Vst::ParamID kGate = 101;

// Mono or stereo main buses and a mono sidechain, the sidechain active or not.
Varo::BusPlan Plan(int channels, bool sidechain)
{
  return Varo::BusPlan::Main(channels, 1, sidechain);
}

// Initialises the instance for every test, whereas MainPlanTest leaves that to the test, which
// wants to see the call among its events.
class AudioProcessingTest : public testing::Test
{
protected:
  AudioProcessingTest() { instance.Initialize(); }

  // Declared before the instance, which is built from it, and so destroyed after it.
  std::shared_ptr<Varo::Module> module = std::make_shared<Varo::Module>(VARO_SIDECHAIN_MODULE_BUNDLE);
  Varo::PluginInstance instance{module};
};

// The fake mono effect, which reports every call it takes and refuses every
// arrangement but mono in and out.
class MainPlanTest : public Varo::Testing::FakeModuleTest
{
protected:
  Varo::PluginInstance instance{module};
};

TEST_F(MainPlanTest, OneChannelSetsAPlugInUpAsAHostDoesAndStopsIt)
{
  instance.Initialize();
  {
    // The inner block ends the processing's life here; its destructor makes the last two calls of
    // the list, which have to be recorded before the events are compared.
    Varo::AudioProcessing processing(instance, {48000.0, 256, Vst::kSample64, Vst::kRealtime}, Varo::BusPlan::Main(1));
  }
  // Arrangements and setup come before activation, and stopping undoes the last two steps in
  // reverse. The 1 after 256 is kSample64. The instance is still alive, so the list ends without
  // its release.
  const std::vector<std::string> expected = {"entry",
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

// The refusal comes out of the constructor, so no processing exists afterwards and the same
// instance can serve the next row. Mono and stereo go by name, other counts by number, as in 3/3;
// result 1 is kResultFalse.
TEST_F(MainPlanTest, RefusedPlansThrowAndNameTheArrangements)
{
  const struct
  {
    Varo::BusPlan plan;
    const char* message;
  } cases[] = {
    {Varo::BusPlan::Main(2), "The plug-in refused stereo/stereo bus arrangements: result 1"},
    {Varo::BusPlan::Main(1, 1, true), "The plug-in refused mono+mono/mono bus arrangements: result 1"},
    {Varo::BusPlan::Main(3), "The plug-in refused 3/3 bus arrangements: result 1"},
  };
  for (const auto& row : cases)
  {
    try
    {
      Varo::AudioProcessing processing(instance, {}, row.plan);
      // Adds a failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << row.message << ": the plan was taken";
    }
    catch (const Varo::HostError& error)
    {
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

TEST_F(AudioProcessingTest, ReadsTheBusesTheComponentDescribes)
{
  const Varo::BusLayout layout = Varo::ReadBusLayout(*instance.component());
  // The sizes are asserted first because the lines below index into both lists.
  ASSERT_EQ(layout.inputs.size(), 2u);
  ASSERT_EQ(layout.outputs.size(), 1u);
  EXPECT_EQ(layout.inputs[0].name, "Input");
  EXPECT_EQ(layout.inputs[0].type, Vst::kMain);
  EXPECT_TRUE(layout.inputs[0].default_active);
  EXPECT_EQ(layout.inputs[1].name, "Sidechain");
  EXPECT_EQ(layout.inputs[1].type, Vst::kAux);
  EXPECT_FALSE(layout.inputs[1].default_active);
  // An index into the inputs, not a count: the sidechain is the second bus.
  EXPECT_EQ(layout.FirstAuxInput(), 1);
  EXPECT_EQ(layout.outputs[0].channels, 2);
  EXPECT_EQ(Varo::ReadBusLayout(*instance.component()).outputs[0].name, "Output");
}

TEST_F(AudioProcessingTest, ArrangementsForChannelCounts)
{
  EXPECT_EQ(Varo::ArrangementFor(1), Vst::kMono);
  EXPECT_EQ(Varo::ArrangementFor(2), Vst::kStereo);
  // Six channels are checked there and back, so the test does not depend on which six-channel
  // arrangement is picked.
  EXPECT_EQ(Varo::ChannelCount(Varo::ArrangementFor(6)), 6);
  EXPECT_EQ(Varo::ChannelCount(Vst::kMono), 1);
}

TEST_F(AudioProcessingTest, AnActiveSidechainKeysEveryChannelOfAStereoBlock)
{
  Varo::AudioProcessing processing(instance, {48000, 4, Vst::kSample64, Vst::kOffline}, Plan(2, true));
  auto changes = Varo::MakeObject<Varo::ParameterChanges>(2, 1);
  // Both changes sit at offset 0, so they hold from the block's first sample.
  changes->AddChange(kKey, 0, 1.0);
  changes->AddChange(kGain, 0, 0.9); // -6 dB
  const std::vector<double> left{1, 2, 3, 4};
  const std::vector<double> right{-1, -2, -3, -4};
  const std::vector<double> key{0.5, -1, 0, 2};
  std::vector<double> out_left(4);
  std::vector<double> out_right(4);
  // Channels are listed flat, bus after bus: the two of the main input, then the sidechain's one.
  const double* inputs[] = {left.data(), right.data(), key.data()};
  double* outputs[] = {out_left.data(), out_right.data()};
  ASSERT_EQ(processing.Process(4, inputs, outputs, changes.get()), Vst::kResultOk);
  const double gain = std::pow(10.0, -6.0 / 20);
  for (std::size_t n = 0; n < 4; ++n)
  {
    // The key's absolute value scales both channels: for n = 1 the left is 2 * 0.501 * 1, about
    // 1.002, and for n = 2 the key of 0 silences both.
    EXPECT_DOUBLE_EQ(out_left[n], left[n] * gain * std::abs(key[n])) << n;
    EXPECT_DOUBLE_EQ(out_right[n], right[n] * gain * std::abs(key[n])) << n;
  }
}

// Keying is switched on but the bus is not active, so the input must come through unchanged;
// multiplying by the silent key would give zeros.
TEST_F(AudioProcessingTest, AnInactiveSidechainIsLeftOutOfTheSignal)
{
  Varo::AudioProcessing processing(instance, {48000, 4, Vst::kSample32, Vst::kOffline}, Plan(1, false));
  auto changes = Varo::MakeObject<Varo::ParameterChanges>(1, 1);
  changes->AddChange(kKey, 0, 1.0);
  const std::vector<float> input{1, 2, 3, 4};
  const std::vector<float> silence(4);
  std::vector<float> output(4);
  // The inactive sidechain still has its place in the list, as the plan counts its channel.
  const float* inputs[] = {input.data(), silence.data()};
  float* outputs[] = {output.data()};
  ASSERT_EQ(processing.Process(4, inputs, outputs, changes.get()), Vst::kResultOk);
  EXPECT_EQ(output, input);
}

TEST_F(AudioProcessingTest, ARefusedArrangementIsNamed)
{
  // Written out by hand because Plan gives input and output the same main width, and stereo into
  // mono is wanted here.
  const Varo::BusPlan plan{{Vst::kStereo, Vst::kMono}, {Vst::kMono}, {true, false}, {true}};
  try
  {
    Varo::AudioProcessing processing(instance, {48000, 4, Vst::kSample32, Vst::kOffline}, plan);
    FAIL() << "the arrangement was taken";
  }
  catch (const Varo::HostError& error)
  {
    EXPECT_STREQ(error.what(), "The plug-in refused stereo+mono/mono bus arrangements: result 1");
  }
}

// Follows a latency change through its steps: the processor gets the new delay, the controller
// asks for a restart, and only Restart makes latency() report it.
TEST_F(AudioProcessingTest, ANewLatencyHoldsFromTheRestartTheControllerAsksFor)
{
  auto handler = Varo::MakeObject<Varo::ComponentHandler>();
  instance.controller()->setComponentHandler(handler.get());
  Varo::AudioProcessing processing(instance, {48000, 8, Vst::kSample64, Vst::kOffline}, Plan(1, false));
  auto changes = Varo::MakeObject<Varo::ParameterChanges>(1, 1);
  const double three = instance.controller()->plainParamToNormalized(kDelay, 3);
  changes->AddChange(kDelay, 0, three);
  // The processor's change does not reach the controller by itself, so the host tells both. The
  // value is normalized, converted from a plain delay of 3 samples.
  instance.controller()->setParamNormalized(kDelay, three);
  // A block of no samples and no channels, used only to deliver the parameter change.
  ASSERT_EQ(processing.Process(0, std::span<const double* const>(), std::span<double* const>(), changes.get()),
            Vst::kResultOk);
  EXPECT_EQ(processing.latency(), 0u);
  ASSERT_EQ(handler->Count(Varo::HandlerCall::Kind::kRestartComponent), 1u);
  // 8 is the kLatencyChanged flag.
  EXPECT_EQ(handler->Calls().back().flags, 8);
  processing.Restart();
  EXPECT_EQ(processing.latency(), 3u);

  const std::vector<double> input{1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> silence(8);
  std::vector<double> output(8);
  const double* inputs[] = {input.data(), silence.data()};
  double* outputs[] = {output.data()};
  ASSERT_EQ(processing.Process(8, inputs, outputs), Vst::kResultOk);
  // Three samples late: three zeros, then 1 to 5. The inputs 6 to 8 are still in the delay when
  // the block ends.
  EXPECT_EQ(output, (std::vector<double>{0, 0, 0, 1, 2, 3, 4, 5}));
  // The instance outlives the local handler, so the controller is made to let go of it first.
  instance.controller()->setComponentHandler(nullptr);
}

TEST_F(AudioProcessingTest, TheMetersComeBackWithEveryBlockWithoutAllocating)
{
  Varo::AudioProcessing processing(instance, {48000, 16, Vst::kSample32, Vst::kOffline}, Plan(2, false));
  auto changes = Varo::MakeObject<Varo::ParameterChanges>(1, 1);
  // Room for the meters is made here, ahead of the counter, as are all buffers: from the counter
  // on, a single allocation on this thread fails the test.
  auto meters = Varo::MakeObject<Varo::ParameterChanges>(4, 4);
  std::vector<float> channel(16, 0.5f);
  const float* inputs[] = {channel.data(), channel.data(), channel.data()};
  std::vector<float> left(16);
  std::vector<float> right(16);
  float* outputs[] = {left.data(), right.data()};
  Varo::Testing::AllocationCounter counter;
  for (double gain : {1.0, 0.5})
  {
    // Cleared and filled again, since new objects for each block would allocate.
    changes->Clear();
    meters->Clear();
    changes->AddChange(kGain, 0, gain);
    ASSERT_EQ(processing.Process(16, inputs, outputs, changes.get(), meters.get()), Vst::kResultOk);
    ASSERT_EQ(meters->getParameterCount(), 2);
    // The starting values of -1 lie outside the normalized range, so a point that was never
    // written cannot pass for a reading.
    Vst::int32 offset = -1;
    double reduction = -1;
    double gate = -1;
    ASSERT_EQ(meters->getParameterData(0)->getParameterId(), kReduction);
    ASSERT_EQ(meters->getParameterData(1)->getParameterId(), kGate);
    meters->getParameterData(0)->getPoint(0, offset, reduction);
    meters->getParameterData(1)->getPoint(0, offset, gate);
    // Gain 0.5 is -30 dB: a reduction of 30 dB, normalised over -100..0, and the gate closed.
    EXPECT_DOUBLE_EQ(reduction, gain == 1.0 ? 1.0 : 0.7);
    EXPECT_EQ(gate, gain == 1.0 ? 1.0 : 0.0);
  }
  EXPECT_EQ(counter.count(), 0u);
}

// The plan wants three input channels, sidechain included, two outputs, at most 4 samples and
// doubles. Each refused call breaks one of these and keeps the rest.
TEST_F(AudioProcessingTest, RefusesBlocksThatDoNotFitThePlan)
{
  Varo::AudioProcessing processing(instance, {48000, 4, Vst::kSample64, Vst::kOffline}, Plan(2, false));
  std::vector<double> channel(8);
  const double* two[] = {channel.data(), channel.data()};
  const double* three[] = {channel.data(), channel.data(), channel.data()};
  double* outputs[] = {channel.data(), channel.data()};
  double* output[] = {channel.data()};
  EXPECT_THROW(processing.Process(4, two, outputs), Varo::HostError);
  EXPECT_THROW(processing.Process(4, three, output), Varo::HostError);
  EXPECT_THROW(processing.Process(5, three, outputs), Varo::HostError);
  // Null channels will do, because the call has to be refused for its sample type before a sample
  // is read.
  const float* single[] = {nullptr, nullptr, nullptr};
  float* single_out[] = {nullptr, nullptr};
  EXPECT_THROW(processing.Process(4, single, single_out), Varo::HostError);
  // The same processing takes a fitting block after four refusals, so a refusal must leave it
  // usable.
  EXPECT_EQ(processing.Process(4, three, outputs), Vst::kResultOk);
}
} // namespace
