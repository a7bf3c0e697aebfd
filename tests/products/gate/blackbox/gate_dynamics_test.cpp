/*
 * Runs the gate plug-in as a host would and judges it by its output: synthetic signals go in, and
 * the gain is measured as the level of the output relative to the input. Most signals are square
 * waves, whose magnitude is constant, so the detector sees a steady level and the gain can be read
 * at a single sample. Settings are queued before a run and reach the plug-in with its first block,
 * so measurements wait until the gain has settled. Times are counted in samples, 48 to the
 * millisecond. Meter values come from the reports the run collects for each block.
 */
#include "products/gate/blackbox/gate_fixture.h"

#include "dsp/gate_curve.h"

#include <algorithm>
#include <cmath>

namespace Varo::Testing
{
namespace
{
using GateDynamics = GateTest;

// The gain curve in dB for a detector level, threshold, ratio, knee and range.
double CurveDb(double level, double threshold, double ratio, double knee, double range)
{
  return GateCurve<double>(ratio, knee, range, false).gain(level, threshold);
}

// A fresh gate, mono or stereo, with its settings given as plain values.
struct Gate
{
  // The comma expression initialises the instance before the run is built on it. The default block
  // of 480 samples lasts 10 ms.
  explicit Gate(std::initializer_list<std::pair<Vst::ParamID, double>> settings, BusPlan plan = BusPlan::Main(1),
                Vst::int32 block = 480)
    : instance(GateModule()), run((instance.Initialize(), instance), std::move(plan), block)
  {
    for (const auto& [id, plain] : settings)
    {
      // Only queued here; the values go to the plug-in with the first block of the next Run.
      run.Set(id, plain);
    }
  }

  // Must stay declared before run: members are built in this order and destroyed in reverse, so
  // the run never outlives the plug-in it uses.
  PluginInstance instance;
  GateRun run;
};

TEST_F(GateDynamics, SteadyLevelsFollowTheCurveForEachRatioKneeAndRange)
{
  const struct
  {
    double ratio;
    double knee;
    double range;
    double level;
  } cases[] = {
    {100, 0, -40, -30}, {100, 0, -40, -45}, {100, 0, -40, -41},  {2, 0, -80, -50},  {2, 0, -80, -60},
    {4, 12, -60, -38},  {4, 12, -60, -43},  {4, 12, -60, -50},   {4, 12, -60, -33}, {1.5, 6, -20, -70},
    {1.5, 6, -20, -42}, {10, 0, -12, -50},  {3, 24, -90, -40.5}, {3, 24, -90, -60}, {1, 6, -40, -80},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(testing::Message() << "ratio " << row.ratio << ", knee " << row.knee << ", range " << row.range
                                    << ", level " << row.level);
    // With no hysteresis and no hold the gain depends on the level alone, as the curve does. The
    // release of 20 ms lets it settle well before the last 100 ms of the 500 ms signal, where it
    // is measured.
    Gate gate({{Id::hysteresis, 0},
               {Id::hold, 0},
               {Id::release, 20},
               {Id::ratio, row.ratio},
               {Id::knee, row.knee},
               {Id::range, row.range}});
    const std::vector<double> input = Square(24000, row.level);
    const Signal output = gate.run.Run({input});
    EXPECT_NEAR(GainDb(output[0], input, 19200, 24000), CurveDb(row.level, -40, row.ratio, row.knee, row.range), 0.1);
  }
}

TEST_F(GateDynamics, OpensAtTheThresholdAndClosesBelowTheHysteresisOnlyAfterHold)
{
  // Threshold -40, hysteresis 6, hold 100 ms: the closing level is -46.
  Gate gate({{Id::hysteresis, 6}, {Id::hold, 100}, {Id::knee, 0}, {Id::range, -60}, {Id::release, 5}});
  // The segments start at 0, 500, 1000 and 1500 ms. Both -41 and -43 lie between the closing and
  // the opening level: the first must leave a closed gate closed, the second an open gate open.
  const std::vector<double> input =
    Concatenated({Square(24000, -41), Square(24000, -38), Square(24000, -43), Square(48000, -50)});
  const Signal output = gate.run.Run({input});
  const auto gain = [&](double from_ms, double to_ms)
  { return GainDb(output[0], input, static_cast<std::size_t>(from_ms * 48), static_cast<std::size_t>(to_ms * 48)); };
  EXPECT_NEAR(gain(300, 500), -60, 0.1);   // below T, still closed
  EXPECT_NEAR(gain(800, 1000), 0, 0.1);    // opened at T
  EXPECT_NEAR(gain(1100, 1500), 0, 0.1);   // between T - H and T it stays open
  // The level drops at 1500 ms, so the 100 ms hold runs to about 1600 ms; the window ends just
  // before that, and the next one starts well after it.
  EXPECT_NEAR(gain(1530, 1590), 0, 0.5);   // below T - H, held
  EXPECT_NEAR(gain(1800, 2500), -60, 0.1); // closed after Hold
}

TEST_F(GateDynamics, AttackAndReleaseCoverTwoThirdsOfAStepInOneTimeConstantOfTheLinearAndTheDecibelGain)
{
  // A fast peak detector, so that the level steps with the signal.
  Gate gate({{Id::detector, 0},
             {Id::reactivity, 0.1},
             {Id::hysteresis, 0},
             {Id::hold, 0},
             {Id::knee, 0},
             {Id::range, -40},
             {Id::attack, 10},
             {Id::release, 100}});
  // The key points are 500 and 1500 ms, leaving one second open and one second closed, many time
  // constants of both the 10 ms attack and the 100 ms release.
  const std::size_t open_at = 24000;
  const std::size_t close_at = 72000;
  const std::vector<double> input =
    Concatenated({Square(open_at, -60), Square(close_at - open_at, -20), Square(48000, -60)});
  const Signal output = gate.run.Run({input});
  const double closed = SampleGainDb(output[0], input, open_at - 1);
  const double open = SampleGainDb(output[0], input, close_at - 1);
  // The fractions below divide by the distance between these two gains, so the test stops here if
  // the gate has not reached both ends.
  ASSERT_NEAR(closed, -40, 0.1);
  ASSERT_NEAR(open, 0, 0.1);
  // The attack moves the linear gain, the release the gain in dB.
  const auto linear = [](double db) { return std::pow(10.0, db / 20); };
  // 480 samples are one attack time of 10 ms. From a linear 0.01 towards 1 the gain should then be
  // near 0.01 + 0.99 x 0.632 = 0.636, about -3.9 dB.
  const double attack_fraction =
    (linear(SampleGainDb(output[0], input, open_at + 480)) - linear(closed)) / (linear(open) - linear(closed));
  EXPECT_NEAR(attack_fraction, 1 - std::exp(-1.0), 0.03);
  // 4800 samples are one release time of 100 ms. Measured in dB, the gain should have fallen 0.632
  // of the way from 0 to -40, to about -25.3.
  const double release_fraction = (open - SampleGainDb(output[0], input, close_at + 4800)) / (open - closed);
  EXPECT_NEAR(release_fraction, 1 - std::exp(-1.0), 0.03);
}

TEST_F(GateDynamics, AnActiveSidechainBusDrivesTheGateWhateverItCarriesAndWithoutItTheMainInputDoes)
{
  // In the gate rows the main input is too quiet to open the gate itself, so a gain of 0 can only
  // come from the key. In the silent-key duck row a gain of 0 shows that the loud main input does
  // not step in for the key.
  const struct
  {
    const char* name;
    double mode;
    double main_level;
    double source;
    bool active;
    double key_level;
    double gain;
    double meter;
  } cases[] = {
    {"gate, external key", 0, -60, 1, true, -10, 0, 1},
    {"gate, bus inactive", 0, -60, 1, false, -10, -40, 0},
    {"gate, key silent", 0, -60, 1, true, -1000, -40, 0},
    {"gate, internal source", 0, -60, 0, true, -10, -40, 0},
    // Music loud enough to duck itself where the main input is the source.
    {"duck, external key", 1, -10, 1, true, -10, -40, 1},
    {"duck, bus inactive", 1, -10, 1, false, -10, -40, 0},
    {"duck, key silent", 1, -10, 1, true, -1000, 0, 0},
    {"duck, internal source", 1, -10, 0, true, -60, -40, 0},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.name);
    Gate gate({{Id::mode, row.mode}, {Id::sidechain, row.source}}, BusPlan::Main(1, 1, row.active));
    const std::vector<double> main = Square(24000, row.main_level);
    // A level of -1000 stands for true silence. Square would give an amplitude of 1e-50 for it,
    // which is tiny but not zero.
    const std::vector<double> key = row.key_level > -200 ? Square(24000, row.key_level) : std::vector<double>(24000);
    const Signal output = gate.run.Run({main}, {key});
    EXPECT_NEAR(GainDb(output[0], main, 12000, 24000), row.gain, 0.1);
    // LastReported gives -1 when nothing was reported, so the rows expecting 0 also need the
    // plug-in to have sent the meter.
    EXPECT_EQ(gate.run.LastReported(Id::sidechain_signal), row.meter);
  }
}

TEST_F(GateDynamics, SidechainFiltersRejectTriggersOutsideTheirBand)
{
  const struct
  {
    double frequency;
    double highpass;
    double lowpass;
    double slope;
    bool opens;
  } cases[] = {
    {50, 10, 20000, 0, true},    {50, 500, 20000, 0, false},  {50, 500, 20000, 1, false}, {12000, 20, 20000, 1, true},
    {12000, 10, 1000, 0, false}, {12000, 10, 1000, 1, false}, {1000, 100, 5000, 1, true}, {1000, 100, 5000, 0, true},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(testing::Message() << row.frequency << " Hz through " << row.highpass << " to " << row.lowpass);
    // The cutoffs glide to where they are set, so the gate may open at first.
    Gate gate({{Id::highpass, row.highpass},
               {Id::lowpass, row.lowpass},
               {Id::slope, row.slope},
               {Id::knee, 0},
               {Id::release, 20}});
    // An amplitude of 0.1 is a peak of -20 dB, well above the threshold, so the gate stays shut
    // only where the filter takes enough off the detector's signal. The last 250 ms are measured,
    // after the cutoffs have arrived.
    const std::vector<double> input = Sine(48000, 0.1, row.frequency);
    const Signal output = gate.run.Run({input});
    EXPECT_NEAR(GainDb(output[0], input, 36000, 48000), row.opens ? 0 : -40, 0.5);
  }
}

TEST_F(GateDynamics, DuckModeLowersTheMainSignalWhileTheKeyIsAboveTheThreshold)
{
  // The main signal is itself above the threshold throughout. Were it the source, it would be
  // lowered in all three parts, so the 0 dB in the outer two shows that the key decides.
  const std::vector<double> main = Square(72000, -20);
  const std::vector<double> key = Concatenated({Square(24000, -60), Square(24000, -10), Square(24000, -60)});
  Gate gate({{Id::mode, 1}, {Id::sidechain, 1}, {Id::range, -20}, {Id::knee, 0}, {Id::hold, 0}, {Id::release, 20}},
            BusPlan::Main(1, 1, true));
  const Signal output = gate.run.Run({main}, {key});
  EXPECT_NEAR(GainDb(output[0], main, 12000, 24000), 0, 0.1);
  EXPECT_NEAR(GainDb(output[0], main, 36000, 48000), -20, 0.1);
  EXPECT_NEAR(GainDb(output[0], main, 60000, 72000), 0, 0.1);
}

// A voice on the key ducking steady music, as a voice-over does: the times
// an engineer hears, and the meter saying where the gain is headed.
TEST_F(GateDynamics, DuckingPullsDownWithAttackHoldsThenComesBackWithRelease)
{
  // The key speaks from 500 to 1500 ms, and two more seconds follow for hold and release.
  const std::size_t onset = 24000, ending = onset + 48000;
  const std::vector<double> main = Square(ending + 96000, -20);
  const std::vector<double> key = Concatenated({Square(onset, -80), Square(ending - onset, -10), Square(96000, -80)});
  Gate gate({{Id::mode, 1},
             {Id::sidechain, 1},
             {Id::attack, 10},
             {Id::hold, 200},
             {Id::release, 300},
             {Id::range, -15},
             {Id::threshold, -35}},
            BusPlan::Main(1, 1, true), 480);
  const Signal output = gate.run.Run({main}, {key});
  // Gives the milliseconds from a sample to the first one whose gain meets the condition. If none
  // does, it gives the time left to the end: 3000 ms from the onset, which fails the 60 ms limit.
  const auto first = [&](std::size_t from, auto&& holds)
  {
    std::size_t i = from;
    while (i < main.size() && !holds(SampleGainDb(output[0], main, i)))
    {
      ++i;
    }
    return static_cast<double>(i - from) / 48;
  };
  EXPECT_LE(first(onset, [](double db) { return db <= -12; }), 60);
  // Back within 1 dB no sooner than 150 ms after the 200 ms hold, the key's
  // level having fallen away within a few ms of its end.
  EXPECT_GE(first(ending, [](double db) { return db >= -1; }), 200 + 150);
  // Meter 103: Open while idle, Closed while pulling down, Hold, then Open.
  const auto state_at = [&](std::size_t sample)
  { return gate.run.reports()[sample / 480].at(Id::gate_state).back().second; };
  // Each query picks the 480-sample block holding that sample: the last before the key starts, one
  // 500 ms into the key, one 100 ms into the 200 ms hold, and one a second after the key ends. The
  // lookup throws if the block carried no state report.
  EXPECT_EQ(state_at(onset - 480), 1.0);
  EXPECT_EQ(state_at(onset + 24000), 0.0);
  EXPECT_EQ(state_at(ending + 4800), 0.5);
  EXPECT_EQ(state_at(ending + 48000), 1.0);
}

TEST_F(GateDynamics, ADuckerAtItsDefaultsNeverSnapsBack)
{
  const std::size_t ending = 24000;
  const std::vector<double> main = Square(ending + 96000, -20);
  const std::vector<double> key = Concatenated({Square(ending, -10), Square(96000, -80)});
  Gate gate({{Id::mode, 1}, {Id::sidechain, 1}}, BusPlan::Main(1, 1, true));
  const Signal output = gate.run.Run({main}, {key});
  ASSERT_NEAR(SampleGainDb(output[0], main, ending - 1), -40, 0.1);
  double fastest = 0;
  // Slides a window of 48 samples, one millisecond, over the return and keeps the largest rise.
  // Starting from 0 means falls in gain do not count.
  for (std::size_t i = ending; i + 48 < main.size(); ++i)
  {
    fastest = std::max(fastest, SampleGainDb(output[0], main, i + 48) - SampleGainDb(output[0], main, i));
  }
  EXPECT_LT(fastest, 6) << "dB per ms";
  EXPECT_NEAR(SampleGainDb(output[0], main, main.size() - 1), 0, 0.1);
}

// A key stripped to digital silence between its phrases keeps the keyed gate
// closed there, and the meter says the key is absent.
TEST_F(GateDynamics, AKeyThatIsDigitalSilenceKeepsAKeyedGateClosed)
{
  // Phrases of 300 ms and pauses of one second. The music stays at -20 throughout, loud enough to
  // open a gate that listened to it, so closing in the pauses shows that the silent key is still
  // the source.
  const std::size_t phrase = 14400, pause = 48000;
  const std::vector<double> music = Square(2 * (phrase + pause), -20);
  const std::vector<double> key =
    Concatenated({Square(phrase, -10), std::vector<double>(pause), Square(phrase, -10), std::vector<double>(pause)});
  Gate gate({{Id::sidechain, 1}}, BusPlan::Main(1, 1, true), 480);
  const Signal output = gate.run.Run({music}, {key});
  for (const std::size_t start : {std::size_t{0}, phrase + pause})
  {
    EXPECT_NEAR(GainDb(output[0], music, start + 4800, start + phrase), 0, 0.1);
    EXPECT_LE(GainDb(output[0], music, start + phrase + 24000, start + phrase + pause), -35);
    // Whole blocks make the indexes exact: for the first phrase this is block 38400 / 480 = 80,
    // inside the pause, and the next line reads block 29, the last of the phrase.
    EXPECT_EQ(gate.run.reports()[(start + phrase + 24000) / 480].at(Id::sidechain_signal).back().second, 0.0);
    EXPECT_EQ(gate.run.reports()[(start + phrase) / 480 - 1].at(Id::sidechain_signal).back().second, 1.0);
  }
}

TEST_F(GateDynamics, StereoLinkBlendsEachChannelsLevelWithTheLoudest)
{
  const std::vector<double> loud = Square(24000, -20);
  const std::vector<double> quiet = Square(24000, -60);
  // Ratio 2, so that the quiet channel's gain shows its blended level:
  // (1 - link) x -60 + link x -20, 20 dB below the threshold at no link.
  for (const auto& [link, quiet_gain] : {std::pair{0.0, -20.0}, std::pair{25.0, -10.0}, std::pair{100.0, 0.0}})
  {
    SCOPED_TRACE(link);
    // At a link of 25 the quiet channel's level is 0.75 x -60 + 0.25 x -20 = -50, 10 dB below the
    // threshold, and ratio 2 takes off another 10 dB. The range of -80 keeps the floor out of the
    // way.
    Gate gate({{Id::link, link}, {Id::ratio, 2}, {Id::knee, 0}, {Id::range, -80}, {Id::hysteresis, 0}},
              BusPlan::Main(2));
    const Signal output = gate.run.Run({loud, quiet});
    EXPECT_NEAR(GainDb(output[0], loud, 14400, 24000), 0, 0.1);
    EXPECT_NEAR(GainDb(output[1], quiet, 14400, 24000), quiet_gain, 0.1);
  }
}

TEST_F(GateDynamics, AClosedGateAtRangeMinusInfinityGivesExactZeros)
{
  for (const Vst::int32 size : {Vst::kSample32, Vst::kSample64})
  {
    // The sample size is fixed when the run is set up, so each size gets its own instance.
    PluginInstance fresh(GateModule());
    fresh.Initialize();
    GateRun run(fresh, BusPlan::Main(2), 512, size);
    run.Set(Id::range, -100);
    run.Set(Id::release, 5);
    const std::vector<double> input = Concatenated({Square(24000, -6), Square(48000, -60)});
    const Signal output = run.Run({input, input});
    for (const std::vector<double>& channel : output)
    {
      // Compared exactly, from 500 ms after the drop in level: a gain that only came near zero
      // would fail.
      EXPECT_TRUE(std::all_of(channel.begin() + 48000, channel.end(), [](double x) { return x == 0.0; }));
    }
  }
}

TEST_F(GateDynamics, AnOpenSettledGateIsANullInBothSampleSizes)
{
  for (const Vst::int32 size : {Vst::kSample32, Vst::kSample64})
  {
    SCOPED_TRACE(size == Vst::kSample32 ? "32-bit" : "64-bit");
    PluginInstance fresh(GateModule());
    fresh.Initialize();
    GateRun run(fresh, BusPlan::Main(2), 512, size);
    const std::vector<double> input = Sine(48000, 0.5, 440);
    const Signal output = run.Run({input, input});
    for (const std::vector<double>& channel : output)
    {
      // The first 100 ms are left out while the gate opens. After that any ripple of the gain with
      // the sine would break the equality, and ASSERT stops at the first sample that differs.
      for (std::size_t i = 4800; i < input.size(); ++i)
      {
        // A 32-bit host gave the samples as floats.
        const double given = size == Vst::kSample32 ? static_cast<float>(input[i]) : input[i];
        ASSERT_EQ(channel[i], given) << i;
      }
    }
  }
}

TEST_F(GateDynamics, BypassCrossfadesWithoutAStepThenGivesTheInputBitForBit)
{
  Gate gate({{Id::range, -40}});
  const std::size_t switch_at = 9600;
  const std::vector<double> input = Square(24000, -60);
  const Signal closed = gate.run.Run({std::vector<double>(input.begin(), input.begin() + switch_at)});
  // Goes out with the first block of the second Run, so the switch falls exactly on sample 9600.
  // The plug-in keeps its state between the two runs.
  gate.run.Set(Id::bypass, 1);
  const Signal bypassed = gate.run.Run({std::vector<double>(input.begin() + switch_at, input.end())});
  const std::vector<double> output = Concatenated({closed[0], bypassed[0]});
  EXPECT_NEAR(SampleGainDb(output, input, switch_at - 1), -40, 0.1);
  // The ratio of output to input moves from wet to dry in small steps over 5 ms.
  double largest_step = 0;
  // Dividing by the input is possible because the square wave is never zero, and it cancels the
  // changes of sign. The 300 samples cover the whole 240-sample fade; a hard switch from 0.01 to 1
  // would show as a step of 0.99.
  for (std::size_t i = switch_at - 1; i < switch_at + 300; ++i)
  {
    largest_step = std::max(largest_step, std::abs(output[i + 1] / input[i + 1] - output[i] / input[i]));
  }
  EXPECT_LT(largest_step, 0.02);
  // Halfway through the fade, 2.5 ms in, the gain must have left -40 but not yet reached 0, which
  // rules out a late or an instant switch.
  EXPECT_GT(SampleGainDb(output, input, switch_at + 120), -30);
  EXPECT_LT(SampleGainDb(output, input, switch_at + 120), -0.5);
  EXPECT_TRUE(std::equal(output.begin() + switch_at + 480, output.end(), input.begin() + switch_at + 480));
}
} // namespace
} // namespace Varo::Testing
