/*
 * Runs the built plug-in as a host would and compares its audio with the filter chain called
 * directly, for the most part bit for bit. `Render` feeds the plug-in block by block with
 * parameter changes attached to the first block, while `ChainRender` gives the expected samples
 * from plain settings. Other tests fill a `RawBlock` by hand to send blocks that are empty, lack
 * buffers or exceed the announced size. Tests that need several set-ups make a new instance for
 * each, because filter state and parameter values would otherwise carry over.
 */
#include "products/expander/blackbox/expander_fixture.h"

#include "products/expander/chain/expander_chain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <thread>
#include <xmmintrin.h>

namespace Varo::Testing
{
namespace
{
using ProcessingTest = ExpanderTest;

// Starts a new chain with clear filters and processes the whole input in one call. Comparing this
// with a plug-in fed in blocks works only because the chain's output doesn't depend on how the
// signal is split.
std::vector<double> ChainRender(const ExpanderSettings& settings, const std::vector<double>& input)
{
  ExpanderChain chain;
  chain.apply(settings);
  std::vector<double> output(input.size());
  chain.process(input.data(), output.data(), static_cast<int64_t>(input.size()));
  return output;
}

std::vector<float> ToFloat(const std::vector<double>& samples)
{
  return std::vector<float>(samples.begin(), samples.end());
}

// Each point gets the next sample offset, whatever its parameter. {{0, 0.2}, {0, 0.5}} therefore
// gives parameter 0 the value 0.2 at sample 0 and 0.5 at sample 1.
Ptr<ParameterChanges> Changes(std::initializer_list<std::pair<Vst::ParamID, double>> points)
{
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(8, 8);
  Vst::int32 offset = 0;
  for (const auto& [id, value] : points)
  {
    changes->AddChange(id, offset++, value);
  }
  return changes;
}

// 20000 is a multiple of neither block size: both leave a last block of 32 samples, so a block
// shorter than the announced maximum is covered too.
TEST_F(ProcessingTest, DoublePrecisionMatchesTheFilterChainBitForBit)
{
  for (double rate : {44100.0, 48000.0})
  {
    for (Vst::int32 block : {64, 512})
    {
      SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << block);
      PluginInstance fresh(ExpanderModule());
      fresh.Initialize();
      MonoProcessing processing(fresh, {rate, block, Vst::kSample64});
      const std::vector<double> input = Bursts(20000, rate);
      ExpanderSettings settings;
      settings.sample_rate = rate;
      EXPECT_EQ(Render(processing, input, static_cast<size_t>(block)), ChainRender(settings, input));
    }
  }
}

TEST_F(ProcessingTest, SinglePrecisionIsTheChainBetweenTwoConversions)
{
  MonoProcessing processing(instance, {44100, 256, Vst::kSample32});
  const std::vector<float> input = ToFloat(Bursts(10000, 44100));
  // The expected signal has to start from the samples already rounded to float. The original
  // doubles would give the chain a slightly different input from the one the plug-in gets.
  const std::vector<double> widened(input.begin(), input.end());
  EXPECT_EQ(Render(processing, input, 256), ToFloat(ChainRender({}, widened)));
}

// The change arrives with the first block and the output must match from its first sample, so
// bypass holds for the whole block that carries it. Each sample size has its own scope, which ends
// the first processing before the same instance is set up again.
TEST_F(ProcessingTest, BypassGivesTheInputBackInBothSampleSizes)
{
  const std::vector<double> input = Bursts(3000, 44100, 3);
  {
    MonoProcessing processing(instance, {44100, 512, Vst::kSample64});
    Ptr<ParameterChanges> bypass = Changes({{bypass_id, 1.0}});
    EXPECT_EQ(Render(processing, input, 512, bypass.get()), input);
  }
  {
    MonoProcessing processing(instance, {44100, 512, Vst::kSample32});
    Ptr<ParameterChanges> bypass = Changes({{bypass_id, 1.0}});
    EXPECT_EQ(Render(processing, ToFloat(input), 512, bypass.get()), ToFloat(input));
  }
}

// Subnormals and values far beyond full scale come back untouched; only NaN and
// the infinities, which no host should be handed back, become zero.
template <typename Sample, typename Bits>
void ExpectBypassCopies(PluginInstance& instance, Vst::int32 sample_size)
{
  using Limits = std::numeric_limits<Sample>;
  const std::vector<Sample> input = {
    Limits::denorm_min(), -Limits::denorm_min(), Limits::min() / 3,    -Limits::min() / 1024, Limits::min(),
    -Sample(0),           Sample(0.25),          Sample(1e10),         Sample(-1.5e10),       Limits::max(),
    -Limits::max(),       Limits::quiet_NaN(),   -Limits::quiet_NaN(), Limits::infinity(),    -Limits::infinity()};
  // Compares bit patterns because values would hide errors: -0.0 equals 0.0, and NaN doesn't even
  // equal itself.
  std::vector<Bits> expected;
  for (Sample sample : input)
  {
    expected.push_back(std::bit_cast<Bits>(std::isfinite(sample) ? sample : Sample(0)));
  }
  MonoProcessing processing(instance, {44100, 64, sample_size});
  Ptr<ParameterChanges> bypass = MakeObject<ParameterChanges>(1, 1);
  bypass->AddChange(bypass_id, 0, 1.0);
  // Prefilled with 7, which is not among the inputs, so a sample the plug-in failed to write shows
  // up.
  std::vector<Sample> output(input.size(), Sample(7));
  ASSERT_EQ(processing.Process(input, output, bypass.get()), Vst::kResultOk);
  std::vector<Bits> copied;
  for (Sample sample : output)
  {
    copied.push_back(std::bit_cast<Bits>(sample));
  }
  EXPECT_EQ(copied, expected);
  // In place as well.
  std::vector<Sample> in_place = input;
  // No changes are passed here: bypass must still be on from the previous block.
  ASSERT_EQ(processing.Process(in_place, in_place), Vst::kResultOk);
  copied.clear();
  for (Sample sample : in_place)
  {
    copied.push_back(std::bit_cast<Bits>(sample));
  }
  EXPECT_EQ(copied, expected);
}

TEST_F(ProcessingTest, BypassCopiesEveryFiniteSampleBitForBit)
{
  {
    SCOPED_TRACE("single precision");
    ExpectBypassCopies<float, std::uint32_t>(instance, Vst::kSample32);
  }
  {
    SCOPED_TRACE("double precision");
    ExpectBypassCopies<double, std::uint64_t>(instance, Vst::kSample64);
  }
}

// The switch is strict: exactly 0.5 is off and 0.5001 is on. The cases alternate between on and
// off, so each has to change what the one before it left, and 0.5 is seen to turn bypass off
// rather than being ignored.
TEST_F(ProcessingTest, BypassSwitchesAboveOneHalf)
{
  MonoProcessing processing(instance, {44100, 64, Vst::kSample64});
  std::vector<double> block(64, 0.0);
  struct Case
  {
    double value;
    double bypassed;
  };
  for (const Case& test : {Case{0.7, 1.0}, Case{0.5, 0.0}, Case{0.5001, 1.0}, Case{0.0, 0.0}})
  {
    Ptr<ParameterChanges> changes = Changes({{bypass_id, test.value}});
    processing.Process(block, block, changes.get());
    EXPECT_EQ(controller().getParamNormalized(bypass_id), test.bypassed) << test.value;
  }
  // A new set-up clears it.
  Ptr<ParameterChanges> on = Changes({{bypass_id, 1.0}});
  processing.Process(block, block, on.get());
  // Repeats the rate, size and block length already in use, so it is the call itself that clears
  // bypass and not a changed value.
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, 64, 44100};
  processor().setupProcessing(setup);
  EXPECT_EQ(controller().getParamNormalized(bypass_id), 0.0);
}

// Parameter 0 gets 0.2 at sample 0 and 0.5 at sample 1, yet the expected output uses the later
// value from the very first sample. A plug-in that honoured the offsets would run one sample with
// the wrong attack time.
TEST_F(ProcessingTest, OnlyTheLastPointOfAQueueCountsAndForTheWholeBlock)
{
  MonoProcessing processing(instance, {44100, 512, Vst::kSample64});
  const std::vector<double> input = Bursts(4096, 44100);
  Ptr<ParameterChanges> changes = Changes({{0, 0.2}, {0, 0.5}});
  const std::vector<double> output = Render(processing, input, 512, changes.get());
  EXPECT_EQ(controller().getParamNormalized(0), 0.5);

  ExpanderSettings settings;
  // The normalized value is squared over a range of 1 to 100: 1 + 99 * 0.5 * 0.5 = 25.75.
  settings.attack = 25.75;
  EXPECT_EQ(output, ChainRender(settings, input));
}

TEST_F(ProcessingTest, QueuedValuesAreLimitedToZeroToOneAndNaNIsIgnored)
{
  MonoProcessing processing(instance, {44100, 64, Vst::kSample64});
  std::vector<double> block(64, 0.0);
  const double nan = std::nan("");
  // Bypass is turned on here so that the NaN sent to it below has something to disturb: reading
  // NaN as zero would clear it.
  Ptr<ParameterChanges> edits = Changes({{0, -0.5}, {2, 1.5}, {bypass_id, 1.0}});
  processing.Process(block, block, edits.get());
  EXPECT_EQ(controller().getParamNormalized(0), 0.0);
  EXPECT_EQ(controller().getParamNormalized(2), 1.0);

  const std::vector<std::uint8_t> before = State();
  // Parameter 0 now sits at the bottom of its range instead of the preset's 10.0, so a NaN that
  // loaded the preset would change the saved bytes.
  Ptr<ParameterChanges> nans = MakeObject<ParameterChanges>(8, 8);
  for (Vst::ParamID id : {Vst::ParamID{0}, Vst::ParamID{3}, bypass_id, preset_id})
  {
    nans->AddChange(id, 0, nan);
  }
  processing.Process(block, block, nans.get());
  EXPECT_EQ(State(), before);
  EXPECT_EQ(controller().getParamNormalized(bypass_id), 1.0);

  // Below zero, a Preset value names the first preset.
  Ptr<ParameterChanges> preset = Changes({{preset_id, -3.0}});
  processing.Process(block, block, preset.get());
  EXPECT_EQ(controller().getParamNormalized(0), controller().plainParamToNormalized(0, 10.0));
}

TEST_F(ProcessingTest, PresetChangesRestoreTheOnlyPreset)
{
  MonoProcessing processing(instance, {44100, 64, Vst::kSample64});
  std::vector<double> block(64, 0.0);
  // Moves three values away from the preset, so that a preset change that does nothing can be told
  // from one that restores them.
  Ptr<ParameterChanges> edits = Changes({{0, 0.9}, {2, 0.1}, {4, 0.9}});
  processing.Process(block, block, edits.get());
  const std::vector<std::uint8_t> edited = State();

  // With a single preset, 1.0 already points past the last one and must change nothing, while 0.9
  // below still selects the first. This fits rounding the value times the number of presets down:
  // 0.9 gives 0 and 1.0 gives 1.
  Ptr<ParameterChanges> past_last = Changes({{preset_id, 1.0}});
  processing.Process(block, block, past_last.get());
  EXPECT_EQ(State(), edited);

  Ptr<ParameterChanges> first = Changes({{preset_id, 0.9}});
  processing.Process(block, block, first.get());
  EXPECT_EQ(controller().getParamNormalized(0), controller().plainParamToNormalized(0, 10.0));
  EXPECT_EQ(controller().getParamNormalized(2), 1.0);
  EXPECT_EQ(controller().getParamNormalized(4), controller().plainParamToNormalized(4, -2.0));
}

// A value set through the controller alone must leave the audio as it was; the same value queued
// with a block must change it.
TEST_F(ProcessingTest, HostEditsReachTheFiltersOnlyWithABlock)
{
  PluginInstance untouched(ExpanderModule());
  untouched.Initialize();
  MonoProcessing edited_processing(instance, {44100, 512, Vst::kSample64});
  MonoProcessing untouched_processing(untouched, {44100, 512, Vst::kSample64});
  const std::vector<double> input = Bursts(4096, 44100);

  controller().setParamNormalized(2, 0.5);
  EXPECT_EQ(Render(edited_processing, input, 512), Render(untouched_processing, input, 512));

  // The controller already holds 0.5, so the plug-in must not drop the queued value as unchanged.
  // Both instances have processed the same input once, which leaves the change as the only
  // difference between them.
  Ptr<ParameterChanges> changes = Changes({{2, 0.5}});
  EXPECT_NE(Render(edited_processing, input, 512, changes.get()), Render(untouched_processing, input, 512));
}

TEST_F(ProcessingTest, InactiveOutputBusLeavesTheHostArrayAlone)
{
  MonoProcessing processing(instance, {44100, 128, Vst::kSample32});
  // Switched off after the set-up. The output is then filled with -3, so anything written to it,
  // even silence, would be noticed.
  component().activateBus(Vst::kAudio, Vst::kOutput, 0, 0);
  RawBlock<float> block(128);
  block.input.assign(128, 0.5f);
  block.output.assign(128, -3.0f);
  EXPECT_EQ(processor().process(block.data), Vst::kResultOk);
  EXPECT_EQ(block.output, std::vector<float>(128, -3.0f));
}

// A host may send a block just to deliver parameter changes. Each case removes the audio in a
// different way, and the call must still succeed and store the value.
TEST_F(ProcessingTest, BlocksWithoutAudioStillApplyTheirChanges)
{
  MonoProcessing processing(instance, {44100, 128, Vst::kSample64});
  struct Case
  {
    const char* name;
    // Edits a complete block of 128 samples so that it lacks audio in one particular way.
    void (*shape)(RawBlock<double>&);
  };
  const Case cases[] = {
    {"no samples", [](RawBlock<double>& block) { block.data.numSamples = 0; }},
    {"no buses",
     [](RawBlock<double>& block)
     {
       block.data.numInputs = block.data.numOutputs = 0;
       block.data.inputs = block.data.outputs = nullptr;
     }},
    {"no channel arrays",
     [](RawBlock<double>& block) { block.input_bus.channelBuffers64 = block.output_bus.channelBuffers64 = nullptr; }},
    {"null channels", [](RawBlock<double>& block) { block.input_channel = block.output_channel = nullptr; }},
  };
  double value = 0.1;
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    RawBlock<double> block(128);
    test.shape(block);
    Ptr<ParameterChanges> changes = Changes({{1, value}});
    block.data.inputParameterChanges = changes.get();
    EXPECT_EQ(processor().process(block.data), Vst::kResultOk);
    EXPECT_EQ(controller().getParamNormalized(1), value);
    // Each case sends a new value, 0.1, then about 0.3, 0.5 and 0.7, so a value left from the
    // previous case can't pass for the current one.
    value += 0.2;
  }
}

// The set-up announces at most 64 samples and the block brings 1000. All of them must come out as
// the chain computes them, with none dropped or left unprocessed after the first 64.
TEST_F(ProcessingTest, BlockLongerThanAnnouncedIsServedInFull)
{
  for (Vst::int32 size : {Vst::kSample32, Vst::kSample64})
  {
    SCOPED_TRACE(size);
    PluginInstance fresh(ExpanderModule());
    fresh.Initialize();
    Vst::SpeakerArrangement mono = Vst::kMono;
    fresh.processor()->setBusArrangements(&mono, 1, &mono, 1);
    Vst::ProcessSetup setup{Vst::kRealtime, size, 64, 44100};
    ASSERT_EQ(fresh.processor()->setupProcessing(setup), Vst::kResultOk);
    fresh.component()->activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
    const std::vector<double> input = Bursts(1000, 44100);
    const std::vector<double> expected = ChainRender({}, input);
    if (size == Vst::kSample64)
    {
      RawBlock<double> block(1000);
      std::copy(input.begin(), input.end(), block.input.begin());
      EXPECT_EQ(fresh.processor()->process(block.data), Vst::kResultOk);
      EXPECT_EQ(block.output, expected);
    }
    else
    {
      RawBlock<float> block(1000);
      const std::vector<float> narrowed = ToFloat(input);
      std::copy(narrowed.begin(), narrowed.end(), block.input.begin());
      EXPECT_EQ(fresh.processor()->process(block.data), Vst::kResultOk);
      const std::vector<double> widened(block.input.begin(), block.input.end());
      EXPECT_EQ(block.output, ToFloat(ChainRender({}, widened)));
    }
  }
}

TEST_F(ProcessingTest, HugeAnnouncedMaximumNeedsNoHugeBuffers)
{
  Vst::SpeakerArrangement mono = Vst::kMono;
  processor().setBusArrangements(&mono, 1, &mono, 1);
  // A buffer of doubles for this maximum would take about 16 GiB, so the set-up can succeed
  // cheaply only if it doesn't allocate for the announced size. The block of 200000 samples then
  // has to be processed correctly all the same.
  Vst::ProcessSetup setup{Vst::kOffline, Vst::kSample64, std::numeric_limits<Vst::int32>::max(), 44100};
  ASSERT_EQ(processor().setupProcessing(setup), Vst::kResultOk);
  component().activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
  const std::vector<double> input = Bursts(200000, 44100);
  RawBlock<double> block(input.size());
  std::copy(input.begin(), input.end(), block.input.begin());
  EXPECT_EQ(processor().process(block.data), Vst::kResultOk);
  EXPECT_EQ(block.output, ChainRender({}, input));
}

// The rate goes to both the plug-in and the chain, since the filter coefficients depend on it. The
// same 6000 samples last 6 seconds at 1000 Hz but only 5 ms at 1.2 MHz.
TEST_F(ProcessingTest, WorksFromAboutOneKilohertzToOverOneMegahertz)
{
  for (double rate : {1000.0, 8000.0, 192000.0, 1.2e6})
  {
    SCOPED_TRACE(rate);
    PluginInstance fresh(ExpanderModule());
    fresh.Initialize();
    MonoProcessing processing(fresh, {rate, 512, Vst::kSample64});
    const std::vector<double> input = Bursts(6000, rate);
    ExpanderSettings settings;
    settings.sample_rate = rate;
    EXPECT_EQ(Render(processing, input, 512), ChainRender(settings, input));
  }
}

// At 1 Hz, times of 1 ms give smoothing weights that underflow to zero.
TEST_F(ProcessingTest, TimesFarShorterThanTheSamplingPeriodStillProcess)
{
  controller().setParamNormalized(0, 0.0);
  controller().setParamNormalized(1, 0.0);
  Vst::SpeakerArrangement mono = Vst::kMono;
  processor().setBusArrangements(&mono, 1, &mono, 1);
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, 128, 1.0};
  EXPECT_EQ(processor().setupProcessing(setup), Vst::kResultOk);
  component().activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
  RawBlock<double> block(128);
  block.input = Bursts(128, 44100);
  // The assignment above may give the vector new storage, so the channel pointer the plug-in reads
  // through has to be taken again.
  block.input_channel = block.input.data();
  // Sends the times with the block as well, because values set through the controller don't reach
  // running filters by themselves.
  Ptr<ParameterChanges> changes = Changes({{0, 0.0}, {1, 0.0}});
  block.data.inputParameterChanges = changes.get();
  EXPECT_EQ(processor().process(block.data), Vst::kResultOk);
  EXPECT_TRUE(
    std::all_of(block.output.begin(), block.output.end(), [](double sample) { return std::isfinite(sample); }));
  // The plug-in and the bare chain convert the times alike; the plug-in
  // flushes denormals, and so does the chain here.
  const unsigned host_state = _mm_getcsr();
  // Turns on flush-to-zero and denormals-are-zero in this thread's floating-point control
  // register. The old state is put back straight after the render, as it would otherwise affect
  // the arithmetic of later tests on this thread.
  _mm_setcsr(host_state | 0x8040);
  const std::vector<double> expected = ChainRender({1.0, 1.0, 1.0, 0.0, 2.0, -2.0}, block.input);
  _mm_setcsr(host_state);
  EXPECT_EQ(block.output, expected);
}

TEST_F(ProcessingTest, ProcessesOnAThreadOtherThanTheOneThatSetItUp)
{
  MonoProcessing processing(instance, {48000, 512, Vst::kSample64});
  const std::vector<double> input = Bursts(8192, 48000);
  std::vector<double> output;
  std::thread audio([&] { output = Render(processing, input, 512); });
  // The join must come before `output` is read: it waits for the render and makes the other
  // thread's writes visible here.
  audio.join();
  ExpanderSettings settings;
  settings.sample_rate = 48000;
  EXPECT_EQ(output, ChainRender(settings, input));
}
} // namespace
} // namespace Varo::Testing
