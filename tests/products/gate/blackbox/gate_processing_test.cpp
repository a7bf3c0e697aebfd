/*
 * Runs audio through the built gate and checks what a host relies on: refused blocks, latency,
 * sample-accurate changes, meters, and equal results in both sample sizes. Most tests send
 * settings through GateRun, which passes them on with the first block of the next run, and then
 * compare the output with the input by gain or bit for bit. Where two renders are compared, each
 * gets an instance of its own, so that no gate state carries over. Frame counts assume 48 kHz, or
 * 48 frames per millisecond.
 */
#include "products/gate/blackbox/gate_fixture.h"

#include "support/mono_block.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varo::Testing
{
namespace
{
using GateProcessing = GateTest;

// Shifts the input back by `latency` frames at the same length: zeros fill the front and the last
// `latency` frames drop off. With 240, sample 0 moves to index 240. The latency must not exceed
// the input's length, or the copy would start from an iterator before its beginning.
std::vector<double> Delayed(const std::vector<double>& input, std::size_t latency)
{
  std::vector<double> delayed(input.size(), 0.0);
  std::copy(input.begin(), input.end() - static_cast<std::ptrdiff_t>(latency),
            delayed.begin() + static_cast<std::ptrdiff_t>(latency));
  return delayed;
}

TEST_F(GateProcessing, ABlockOfTheOtherSampleSizeIsRefusedUntouched)
{
  // Only sets the processing up for 32-bit samples; the blocks below go to the processor directly.
  GateRun run(instance, BusPlan::Main(1), 64, Vst::kSample32);
  MonoBlock<double> block(64);
  std::fill(block.input.begin(), block.input.end(), 0.5);
  // 7.0 is a marker that neither silence nor a copy of the 0.5 input could produce, so any write
  // to the output shows.
  std::fill(block.output.begin(), block.output.end(), 7.0);
  Vst::ProcessData& data = block.data;
  EXPECT_EQ(processor().process(data), Vst::kInvalidArgument);
  EXPECT_EQ(block.output, std::vector<double>(64, 7.0));
  data.numSamples = -1;
  // The sample size now matches the setup, which leaves the negative frame count as the reason to
  // refuse.
  data.symbolicSampleSize = Vst::kSample32;
  EXPECT_EQ(processor().process(data), Vst::kInvalidArgument);
}

TEST_F(GateProcessing, LookaheadSetsTheLatencyAndAsksTheHostToRestart)
{
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, rate};
  ASSERT_EQ(processor().setupProcessing(setup), Vst::kResultOk);
  EXPECT_EQ(processor().getLatencySamples(), 0u);
  // The latency is the lookahead in frames, rounded to the nearest: 1.3 ms is 62.4 frames and
  // gives 62, while 0.01 ms is 0.48 and gives 0.
  const struct
  {
    double milliseconds;
    Vst::uint32 samples;
  } cases[] = {{5, 240}, {50, 2400}, {0.01, 0}, {1.3, 62}, {0, 0}};
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.milliseconds);
    handler->Clear();
    // Read before the change, since a restart is due only when the latency in frames differs, not
    // whenever the lookahead is set.
    const Vst::uint32 before = processor().getLatencySamples();
    ASSERT_EQ(controller().setParamNormalized(Id::lookahead, Normalized(Id::lookahead, row.milliseconds)),
              Vst::kResultOk);
    EXPECT_EQ(processor().getLatencySamples(), row.samples);
    const std::vector<HandlerCall> calls = handler->Calls();
    if (row.samples != before)
    {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].kind, HandlerCall::Kind::kRestartComponent);
      EXPECT_EQ(calls[0].flags, Vst::kLatencyChanged);
    }
    else
    {
      EXPECT_TRUE(calls.empty());
    }
  }
}

TEST_F(GateProcessing, WithLookaheadMixZeroAndBypassGiveTheDelayedInputBitForBit)
{
  // Quiet, loud and quiet again, so that a gate still acting on the signal would change its gain
  // along the way and break the match.
  const std::vector<double> input = Concatenated({PinkNoise(4800, -60, 3), Square(9600, -10), PinkNoise(9600, -60, 4)});
  const std::vector<double> delayed = Delayed(input, 240);
  for (const Vst::ParamID id : {Id::mix, Id::bypass})
  {
    SCOPED_TRACE(id);
    PluginInstance fresh(GateModule());
    fresh.Initialize();
    fresh.controller()->setParamNormalized(Id::lookahead, fresh.controller()->plainParamToNormalized(Id::lookahead, 5));
    GateRun run(fresh, BusPlan::Main(1));
    run.Set(Id::lookahead, 5);
    run.Set(id, id == Id::mix ? 0 : 1);
    const Signal output = run.Run({input});
    EXPECT_EQ(fresh.processor()->getLatencySamples(), 240u);
    // Once the crossfade of Bypass or the glide of Mix is over.
    const std::size_t from = 960;
    EXPECT_TRUE(std::equal(output[0].begin() + from, output[0].end(), delayed.begin() + from));
  }
}

TEST_F(GateProcessing, LookaheadOpensTheGateBeforeTheBurstArrives)
{
  const std::size_t onset = 4800;
  const std::vector<double> input = Concatenated({std::vector<double>(onset, 0.0), Square(4800, -10)});
  // Indexed by whether there is lookahead: 0 without, 1 with.
  double first_gain[2] = {};
  for (const double lookahead : {0.0, 5.0})
  {
    PluginInstance fresh(GateModule());
    fresh.Initialize();
    GateRun run(fresh, BusPlan::Main(1));
    run.Set(Id::lookahead, lookahead);
    const Signal output = run.Run({input});
    const auto latency = static_cast<std::size_t>(std::lround(lookahead * rate / 1000));
    // Looks at the third sample of the burst, where it leaves the gate: index 4802 without
    // lookahead, 5042 with 240 frames of it.
    first_gain[lookahead > 0] = SampleGainDb(output[0], Delayed(input, latency), onset + latency + 2);
    // The output is the input gated, delayed as reported.
    EXPECT_NEAR(SampleGainDb(output[0], Delayed(input, latency), onset + latency + 2400), 0, 0.1);
  }
  // Without lookahead the gate has had only a few samples to open, so the start of the burst is
  // still attenuated. With it, the detector saw the burst 240 frames ahead.
  EXPECT_LT(first_gain[0], -6);
  EXPECT_GT(first_gain[1], -1);
}

TEST_F(GateProcessing, AThresholdPointAtOffset300TakesEffectAtSample300)
{
  // A level of -30 dB: closed while the threshold is 0 dB, open once it is -60.
  const std::vector<double> input = Square(2048, -30);
  const auto render = [&](bool split_by_host)
  {
    PluginInstance fresh(GateModule());
    fresh.Initialize();
    AudioProcessing processing(fresh, {rate, 512, Vst::kSample64}, BusPlan::Main(1));
    Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(8, 8);
    const auto normalized = [&](Vst::ParamID id, double plain)
    { return fresh.controller()->plainParamToNormalized(id, plain); };
    changes->AddChange(Id::threshold, 0, normalized(Id::threshold, 0));
    // The shortest attack, about half a sample, makes the opening visible within a few samples of
    // the threshold point.
    changes->AddChange(Id::attack, 0, normalized(Id::attack, 0.01));
    changes->AddChange(Id::detector, 0, 0);
    changes->AddChange(Id::knee, 0, 0);
    std::vector<double> output(input.size());
    std::vector<double> held(input);
    // The gate settles closed over a first block.
    const double* in = held.data();
    double* out = output.data();
    processing.Process(512, {&in, 1}, {&out, 1}, changes.get());
    // Without this the first block's points would go out again and set the threshold back to 0 dB.
    changes->Clear();
    in = held.data() + 512;
    out = output.data() + 512;
    if (split_by_host)
    {
      // The same 512 frames as 300 + 212, so the point at offset 300 becomes offset 0 of the
      // second part.
      processing.Process(300, {&in, 1}, {&out, 1}, nullptr);
      changes->AddChange(Id::threshold, 0, normalized(Id::threshold, -60));
      in += 300;
      out += 300;
      processing.Process(212, {&in, 1}, {&out, 1}, changes.get());
    }
    else
    {
      changes->AddChange(Id::threshold, 300, normalized(Id::threshold, -60));
      processing.Process(512, {&in, 1}, {&out, 1}, changes.get());
    }
    return output;
  };
  const std::vector<double> output = render(false);
  // Index 299 is the last sample before the point and must still have the full closed gain; 302 is
  // the third one after it.
  EXPECT_NEAR(SampleGainDb(output, input, 512 + 299), -40, 0.1);
  EXPECT_GT(SampleGainDb(output, input, 512 + 302), -20);
  // Exactly as if the host had split the block at the point itself.
  EXPECT_EQ(output, render(true));
}

TEST_F(GateProcessing, MetersAreReportedEveryBlock)
{
  GateRun run(instance, BusPlan::Main(1), 480);
  const Signal output = run.Run({Concatenated({Square(4800, -60), Square(4800, -6)})});
  // 9600 frames in blocks of 480 make 20 reports. Block 9 is the last of the quiet half and block
  // 19 the last of the loud half, so the gate has settled in both.
  ASSERT_EQ(run.reports().size(), 20u);
  for (const Reported& report : run.reports())
  {
    for (const Vst::ParamID id : {Id::gain_reduction, Id::input_level, Id::output_level, Id::gate_state,
                                  Id::sidechain_signal, Id::learn_result})
    {
      ASSERT_EQ(report.count(id), 1u) << id;
    }
  }
  const auto plain = [&](std::size_t block, Vst::ParamID id)
  { return controller().normalizedParamToPlain(id, run.reports()[block].at(id).back().second); };
  EXPECT_NEAR(plain(9, Id::gain_reduction), -40, 0.5);
  EXPECT_NEAR(plain(9, Id::input_level), -60, 0.1);
  // The input's -60 dB with 40 dB of reduction.
  EXPECT_NEAR(plain(9, Id::output_level), -100, 0.5);
  EXPECT_EQ(plain(9, Id::gate_state), 0);
  EXPECT_NEAR(plain(19, Id::gain_reduction), 0, 0.1);
  EXPECT_NEAR(plain(19, Id::input_level), -6, 0.1);
  EXPECT_NEAR(plain(19, Id::output_level), -6, 0.1);
  EXPECT_EQ(plain(19, Id::gate_state), 2);
  // The plan has no auxiliary bus and Learn was not started, so both stay at 0.
  EXPECT_EQ(plain(19, Id::sidechain_signal), 0);
  EXPECT_EQ(plain(19, Id::learn_result), 0);
  // The controller shows what was reported last.
  EXPECT_EQ(controller().getParamNormalized(Id::gate_state), 1);
}

TEST_F(GateProcessing, SinglePrecisionIsDoublePrecisionBetweenTwoConversions)
{
  const std::vector<float> narrow_input = []
  {
    const std::vector<double> noise =
      Sum(PinkNoise(9600, -50, 9), Concatenated({std::vector<double>(4800, 0.0), Square(4800, -20)}));
    return std::vector<float>(noise.begin(), noise.end());
  }();
  // Widening a float to double is exact, so both runs start from the same values and only the
  // processing could make them differ.
  const std::vector<double> input(narrow_input.begin(), narrow_input.end());
  PluginInstance single_instance(GateModule());
  single_instance.Initialize();
  GateRun single(single_instance, BusPlan::Main(2), 256, Vst::kSample32);
  GateRun twice(instance, BusPlan::Main(2), 256, Vst::kSample64);
  const Signal narrow = single.Run({input, input});
  const Signal wide = twice.Run({input, input});
  for (std::size_t i = 0; i < input.size(); ++i)
  {
    // Exact equality holds only if the 32-bit path computes in double and rounds once, at the
    // output.
    ASSERT_EQ(narrow[0][i], static_cast<double>(static_cast<float>(wide[0][i]))) << i;
  }
}

TEST_F(GateProcessing, NonFiniteInputCountsAsSilenceAndNeverPoisonsTheGate)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // The gate is open when the burst arrives, then has to close at -60 dB and open again at -10 dB,
  // so a detector or gain left non-finite would show long after the burst.
  const std::vector<double> before = Square(4800, -10);
  const std::vector<double> after = Concatenated({Square(9600, -60), Square(9600, -10)});
  for (const double bad : {nan, infinity, -infinity})
  {
    SCOPED_TRACE(bad);
    for (const Vst::int32 size : {Vst::kSample32, Vst::kSample64})
    {
      const auto render = [&](double burst)
      {
        PluginInstance fresh(GateModule());
        fresh.Initialize();
        GateRun run(fresh, BusPlan::Main(2, 2, true), 480, size);
        // Selects the external key, which carries the same burst, so the bad samples reach the
        // detector's input as well as the audio path.
        run.Set(Id::sidechain, 1);
        const std::vector<double> input = Concatenated({before, std::vector<double>(960, burst), after});
        return run.Run({input, input}, {input, input});
      };
      const Signal poisoned = render(bad);
      const Signal silent = render(0.0);
      for (const std::vector<double>& channel : poisoned)
      {
        EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](double x) { return std::isfinite(x); }));
      }
      // Sample for sample the same as with zeros in place of the burst. A NaN left in the output
      // would fail here too, as it equals nothing.
      EXPECT_EQ(poisoned, silent);
    }
  }
}
} // namespace
} // namespace Varo::Testing
