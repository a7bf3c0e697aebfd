/*
 * Drives GateChain directly at 48 kHz with synthetic signals and derives the gain it applied by
 * comparing output with input. The Gate helper sets up a chain, cuts whole signals into blocks,
 * and calls a hook between blocks so that a test can read meters or change settings. The chain
 * keeps its state from one run to the next, which several tests use to continue a signal. The
 * later tests cover Learn, independence from block sizes and code paths, allocation, extreme input
 * and the meters.
 */
#include "dsp/gate_curve.h"
#include "dsp/time_conversion.h"
#include "products/gate/chain/gate_chain.h"
#include "products/gate/parameters/gate_parameters.h"
#include "support/allocation_counter.h"
#include "support/block_splits.h"
#include "support/code_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace Varo::Testing
{
namespace
{
using Signal = std::vector<double>;
using Channels = std::vector<Signal>;

// Every length and frequency below is tied to this rate: one millisecond is 48 samples, and a 1
// kHz tone repeats every 48 samples.
constexpr double rate = 48000;

// Gives a whole number of samples for use as a length or index; 5 ms is 240.
size_t samples(double milliseconds)
{
  return static_cast<size_t>(samples_in(milliseconds, rate));
}

// Converts decibels to a linear factor: -20 dB is 0.1 and -40 dB is 0.01, the ratios many
// expectations below are written in.
double amplitude(double decibels)
{
  return std::pow(10.0, decibels / 20);
}

// Takes the magnitude first, so a negative sample or ratio is fine. Zero gives minus infinity, so
// fully muted output is compared with 0.0 instead.
double decibels(double value)
{
  return 20 * std::log10(std::abs(value));
}

Signal constant(size_t length, double value)
{
  return Signal(length, value);
}

// The level is that of the sine's peak, so its RMS lies about 3 dB lower. Noise is specified by
// RMS instead, so equal numbers do not mean equal detector levels.
Signal tone(size_t length, double frequency, double level_db, double phase = 0)
{
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    signal[i] =
      amplitude(level_db) * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate + phase);
  }
  return signal;
}

// Gaussian noise of the given RMS level.
Signal noise(size_t length, double level_db, unsigned seed)
{
  // A local generator seeded on each call makes the signal repeatable. Channels that should differ
  // need different seeds.
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0, amplitude(level_db));
  Signal signal(length);
  for (double& x : signal)
  {
    x = normal(random);
  }
  return signal;
}

// Lays the parts end to end; the tests find the borders again by adding up the parts' lengths.
Signal join(std::initializer_list<Signal> parts)
{
  Signal all;
  for (const Signal& part : parts)
  {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// The chain at 48 kHz over whole signals, block by block, with a hook that
// runs after each block (to read meters or change settings).
class Gate
{
public:
  // max_block is what the chain is set up for, so the sizes later passed to run must not exceed
  // it; the default matches run's default of 512.
  explicit Gate(const GateSettings& settings, int channels = 1, int sidechain_channels = 0, int64_t max_block = 512)
    : channels(channels)
  {
    chain.set(settings);
    chain.setup(rate, channels, sidechain_channels, max_block);
  }

  // Processes the signal from the chain's present state, without a reset. Sizes are taken from
  // blocks in order and the last one repeats: with {512}, 24000 samples become 46 full blocks and
  // one of 448. The input needs at least one channel, all channels and the key need the same
  // length, and a repeated size of zero would never finish.
  Channels run(const Channels& input, const Channels* sidechain = nullptr, std::vector<int64_t> blocks = {512},
               const std::function<void(size_t end)>& after_block = {})
  {
    Channels output(input.size(), Signal(input[0].size()));
    // The key list stays empty without a sidechain; process is then given a null pointer, which is
    // how a missing bus is expressed.
    std::vector<const double*> in(input.size()), key(sidechain ? sidechain->size() : 0);
    std::vector<double*> out(input.size());
    size_t done = 0;
    for (size_t block = 0; done < input[0].size(); ++block)
    {
      // Once the list is used up its last entry is kept, and the final block is cut to what
      // remains.
      const auto size =
        std::min<size_t>(static_cast<size_t>(blocks[std::min(block, blocks.size() - 1)]), input[0].size() - done);
      for (size_t c = 0; c < input.size(); ++c)
      {
        in[c] = input[c].data() + done;
        out[c] = output[c].data() + done;
      }
      for (size_t c = 0; c < key.size(); ++c)
      {
        key[c] = (*sidechain)[c].data() + done;
      }
      chain.process(in.data(), out.data(), sidechain ? key.data() : nullptr, static_cast<int64_t>(size));
      done += size;
      if (after_block)
      {
        // Called with the number of samples finished in this run, after the block's meters are in
        // place and before the next block starts, so a settings change made here applies from
        // sample number end onwards.
        after_block(done);
      }
    }
    return output;
  }

  Signal run(const Signal& input) { return run(Channels{input}).front(); }

  // Public so that tests can reach the meters, the settings and Learn between runs.
  GateChain chain;
  int channels;
};

// Shortens the four time settings and leaves everything else as passed in, so that a few hundred
// milliseconds of signal are enough for the gain to settle.
GateSettings quick(GateSettings settings = {})
{
  settings.attack_ms = 0.5;
  settings.release_ms = 20;
  settings.hold_ms = 0;
  settings.reactivity_ms = 1;
  return settings;
}

// Checks the whole chain against GateCurve, with the threshold that hysteresis puts in force
// worked out by the test itself. A fault inside GateCurve would therefore not show here.
TEST(GateChain, StaticCurveAtSteadyLevelsFollowsTheCurveAtTheThresholdInForce)
{
  struct Curve
  {
    double ratio;
    double knee;
    double range;
    bool duck;
  };
  const std::vector<Curve> curves{{2, 0, -60, false},     {4, 12, -80, false}, {100, 6, -40, false},
                                  {1.5, 24, -100, false}, {3, 6, -30, true},   {100, 0, -100, true}};
  const double threshold = -40;
  const double hysteresis = 6;
  for (const Curve& c : curves)
  {
    // Never exactly at T or T - H, where rounding decides.
    for (double level = -74; level <= -5; level += 2.5)
    {
      // Reached from below, the threshold in force is T; from a level loud
      // enough to engage, T - H.
      for (const bool from_above : {false, true})
      {
        SCOPED_TRACE(testing::Message() << "R " << c.ratio << " K " << c.knee << " G " << c.range
                                        << (c.duck ? " duck" : " gate") << " at " << level << " dB"
                                        << (from_above ? " from above" : " from below"));
        GateSettings settings = quick();
        settings.threshold_db = threshold;
        settings.hysteresis_db = hysteresis;
        settings.ratio = c.ratio;
        settings.knee_db = c.knee;
        settings.range_db = c.range;
        settings.mode = c.duck ? GateSettings::Mode::duck : GateSettings::Mode::gate;
        Gate gate(settings);
        // Steady levels: the RMS of a constant is its magnitude.
        const Signal input = join(
          {constant(samples(100), amplitude(from_above ? 0.0 : -120.0)), constant(samples(400), amplitude(level))});
        const Signal output = gate.run(input);
        const bool engaged = from_above && level >= threshold - hysteresis;
        // At -44 dB the history decides: from above the threshold in force is -46, from below it
        // is -40. From -40 dB upwards both ways give -46, as the level engages the gate by itself.
        const double in_force = engaged || level >= threshold ? threshold - hysteresis : threshold;
        const double expected = GateCurve<double>(c.ratio, c.knee, c.range, c.duck).gain(level, in_force);
        // At the range floor the chain mutes outright, and a zero has no decibel value to compare.
        if (expected <= GateSettings::range_floor_db)
        {
          EXPECT_EQ(output.back(), 0.0);
        }
        else
        {
          EXPECT_NEAR(decibels(output.back() / input.back()), expected, 0.1);
        }
      }
    }
  }
}

TEST(GateChain, HysteresisOpensAtTheThresholdAndClosesBelowItOnlyAfterTheHold)
{
  GateSettings settings = quick();
  settings.threshold_db = -40;
  settings.hysteresis_db = 6;
  settings.hold_ms = 50;
  settings.knee_db = 0;
  // A very short detector window lets the measured level follow each step almost at once, so the
  // times in the table are in effect those of the hold.
  settings.reactivity_ms = 0.1;
  Gate gate(settings, 1, 0, 48);
  struct Step
  {
    double level;
    double milliseconds;
    GateState state; // at the end of the step
  };
  // The gate opens at -40 and lets go below -46. -45 keeps it open; -47 starts the 50 ms hold,
  // still running after 45 ms and over after 55. -41 then cannot reopen it, but -39 does. In the
  // last step -44 arrives during a hold and returns to open, because -46 is still the threshold in
  // force.
  const std::vector<Step> steps{
    {-41, 20, GateState::closed}, {-39, 20, GateState::open},   {-45, 100, GateState::open},
    {-47, 45, GateState::hold},   {-47, 10, GateState::closed}, {-41, 50, GateState::closed},
    {-39, 20, GateState::open},   {-50, 30, GateState::hold},   {-44, 100, GateState::open},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(testing::Message() << step.level << " dB for " << step.milliseconds << " ms");
    // The same gate runs through all steps, so each one starts from the state the previous one
    // left.
    gate.run(Channels{constant(samples(step.milliseconds), amplitude(step.level))}, nullptr, {48});
    EXPECT_EQ(gate.chain.meters().state, step.state);
  }
}

TEST(GateChain, HoldKeepsTheAppliedGainFromWhenTheLevelFellBelowThenReleases)
{
  // The defaults: by the time the level falls below T - H the knee has
  // begun to pull the gain down, so hold keeps a gain a little under 0 dB.
  const GateSettings settings;
  // One-sample blocks make states[i] the state after sample i, so states and samples share one
  // index.
  Gate gate(settings, 1, 0, 1);
  const Signal input = join({tone(samples(300), 1000, -10), noise(samples(1000), -70, 18)});
  std::vector<GateState> states;
  const Signal output =
    gate.run(Channels{input}, nullptr, {1}, [&](size_t) { states.push_back(gate.chain.meters().state); })[0];
  // Divides sample by sample, which is valid only because the output is not delayed. It must not
  // be used where the input is zero, as at the tone's first sample.
  const auto gain_db = [&](size_t i) { return decibels(output[i] / input[i]); };
  const auto hold_begin =
    static_cast<size_t>(std::find(states.begin(), states.end(), GateState::hold) - states.begin());
  // A search that finds nothing returns the end, and the indexing below would then leave the
  // vector.
  ASSERT_LT(hold_begin, states.size());
  const auto hold_end = static_cast<size_t>(
    std::find(states.begin() + static_cast<int64_t>(hold_begin), states.end(), GateState::closed) - states.begin());
  // The last sample held reports the closed state it leaves behind.
  EXPECT_NEAR(static_cast<double>(hold_end - hold_begin), static_cast<double>(samples(settings.hold_ms)), 1);
  EXPECT_EQ(states[hold_begin - 1], GateState::open);
  // The gain of the last open sample is the reference: hold must freeze exactly this value rather
  // than jump to 0 dB.
  const double held = gain_db(hold_begin - 1);
  EXPECT_GT(held, -6);
  for (size_t i = hold_begin; i <= hold_end; ++i)
  {
    ASSERT_NEAR(gain_db(i), held, 0.1) << i - hold_begin;
  }
  // Then the release towards the range: 63 % of the way one time constant on.
  const double range = settings.range_db;
  const size_t later = hold_end + samples(settings.release_ms);
  // Release is exponential in decibels. From a held -2 dB towards -40 dB, one time constant covers
  // 63 % of 38 dB and lands near -26 dB.
  EXPECT_NEAR(gain_db(later), held + (range - held) * (1 - std::exp(-1.0)), 0.3);
  EXPECT_EQ(states[later], GateState::closed);
}

TEST(GateChain, AttackMovesTheLinearGainAndReleaseTheGainInDecibelsSixtyThreePercentInOneTimeConstant)
{
  struct Case
  {
    double attack_ms;
    double release_ms;
  };
  for (const Case& c : std::vector<Case>{{5, 100}, {20, 50}, {1, 500}})
  {
    SCOPED_TRACE(testing::Message() << c.attack_ms << " / " << c.release_ms);
    GateSettings settings;
    // No knee, hysteresis or hold, and a ratio of 100, make the target gain switch between 0 and
    // -40 dB, so the curve seen in the output is that of the attack or release alone.
    settings.threshold_db = -40;
    settings.hysteresis_db = 0;
    settings.knee_db = 0;
    settings.ratio = 100;
    settings.range_db = -40;
    settings.hold_ms = 0;
    settings.reactivity_ms = 0.1;
    settings.attack_ms = c.attack_ms;
    settings.release_ms = c.release_ms;
    Gate gate(settings);
    const double loud = amplitude(-20), quiet = amplitude(-60);
    // The level rises at sample 96000 and falls at sample 240000. The gain is checked just before
    // each step, so that both measurements start from a known value.
    const size_t open_at = samples(2000), close_at = open_at + samples(3000);
    const Signal input =
      join({constant(open_at, quiet), constant(close_at - open_at, loud), constant(samples(3000), quiet)});
    const Signal output = gate.run(input);
    const auto gain_db = [&](size_t i) { return decibels(output[i] / input[i]); };
    EXPECT_NEAR(gain_db(open_at - 1), -40, 0.01);
    // Opening from -40 dB: the linear gain 63 % of the way one attack later,
    // the step's first sample being the first of the attack.
    EXPECT_NEAR(gain_db(open_at + samples(c.attack_ms) - 1), decibels(1 - 0.99 * std::exp(-1.0)), 0.3);
    EXPECT_NEAR(gain_db(close_at - 1), 0, 0.01);
    // Falling from 0 to -40 dB: -40 (1 - e^-1) one release later.
    EXPECT_NEAR(gain_db(close_at + samples(c.release_ms) - 1), -40 * (1 - std::exp(-1.0)), 0.3);
  }
}

TEST(GateChain, LookaheadDelaysTheSignalAndNoMixOrBypassGiveTheDelayedInputBitForBit)
{
  const Signal input = join({noise(samples(300), -60, 1), noise(samples(300), -10, 2), noise(samples(300), -60, 3)});
  for (const double lookahead : {0.0, 5.0, 50.0})
  {
    SCOPED_TRACE(lookahead);
    // 0, 240 and 2400 samples, which the chain must also report as its latency.
    const size_t delay = samples(lookahead);
    GateSettings settings;
    settings.lookahead_ms = lookahead;
    settings.mix = 0;
    Gate dry(settings);
    EXPECT_EQ(dry.chain.latency_samples(), static_cast<int64_t>(delay));
    const Signal unmixed = dry.run(input);
    for (size_t i = 0; i < input.size(); ++i)
    {
      // Exact equality: with no mix, the dry path must be a pure delay, with zeros until the first
      // input sample arrives.
      ASSERT_EQ(unmixed[i], i < delay ? 0.0 : input[i - delay]) << i;
    }

    // Switched to bypass while processing: 5 ms of crossfade, then the
    // delayed input exactly.
    settings.mix = 1;
    Gate bypassed(settings);
    // Sample 4800 is the end of the tenth 480-sample block. It has to fall on a block end, or the
    // hook would never see it and bypass would not be switched on.
    const size_t switch_at = samples(100);
    const Signal output = bypassed.run(Channels{input}, nullptr, {480},
                                       [&](size_t end)
                                       {
                                         if (end == switch_at)
                                         {
                                           settings.bypass = true;
                                           bypassed.chain.set(settings);
                                         }
                                       })[0];
    // Two milliseconds in, the crossfade must still be audible; a hard switch would already give
    // the delayed input.
    EXPECT_NE(output[switch_at + samples(2)], input[switch_at + samples(2) - delay]);
    for (size_t i = switch_at + samples(5); i < input.size(); ++i)
    {
      ASSERT_EQ(output[i], input[i - delay]) << i;
    }
  }
}

TEST(GateChain, LookaheadOpensTheGateBeforeTheFirstTransient)
{
  // A burst after silence: with 5 ms of lookahead the 1 ms attack is done
  // when the burst reaches the output.
  const Signal input = join({constant(samples(500), 0.0), tone(samples(100), 1000, -10)});
  const size_t onset = samples(500);
  for (const double lookahead : {0.0, 5.0})
  {
    GateSettings settings;
    settings.attack_ms = 1;
    settings.lookahead_ms = lookahead;
    settings.reactivity_ms = 0.1;
    settings.detector = GateSettings::Detector::peak;
    Gate gate(settings);
    const Signal output = gate.run(input);
    const size_t delay = samples(lookahead);
    // The gain over the first millisecond of the burst at the output.
    double gain = 0;
    // One millisecond holds a full cycle of the 1 kHz tone, so its largest sample over the tone's
    // amplitude shows how far the gate had opened by then.
    for (size_t i = onset; i < onset + samples(1); ++i)
    {
      gain = std::max(gain, std::abs(output[i + delay]) / amplitude(-10));
    }
    if (lookahead > 0)
    {
      EXPECT_GT(gain, 0.9);
    }
    else
    {
      // Without lookahead the attack eats into the start of the burst, which is what the other
      // case must avoid.
      EXPECT_LT(gain, 0.7);
    }
  }
}

TEST(GateChain, AClosedGateAtTheLowestRangeGivesExactZeros)
{
  GateSettings settings;
  // At this lowest range a closed gate is a mute, not merely a gain of 0.00001.
  settings.range_db = GateSettings::range_floor_db;
  Gate gate(settings);
  // Loud enough to open it, then noise well under the threshold.
  const Signal input = join({noise(samples(500), -10, 4), noise(samples(3000), -70, 5)});
  const Signal output = gate.run(input);
  EXPECT_NE(output[samples(400)], 0.0);
  // 150 ms of release carry the gain past -100 dB within a second.
  for (size_t i = samples(1500); i < output.size(); ++i)
  {
    ASSERT_EQ(output[i], 0.0) << i;
  }
  // Silence and a gain of zero read as -100 dB on the meters, not as minus infinity.
  EXPECT_EQ(gate.chain.meters().gain_reduction_db, -100);
  EXPECT_EQ(gate.chain.meters().output_db, -100);
  EXPECT_EQ(gate.chain.meters().state, GateState::closed);
}

TEST(GateChain, DuckModePushesTheMusicDownWhileTheSidechainSpeaks)
{
  GateSettings settings = quick();
  settings.mode = GateSettings::Mode::duck;
  settings.external_sidechain = true;
  settings.threshold_db = -30;
  settings.range_db = -20;
  settings.ratio = 100;
  Gate gate(settings, 2, 2);
  // The voice is quiet, loud and quiet again for 300 ms each, and the music plays throughout at
  // one level.
  const size_t part = samples(300);
  const Signal music = tone(3 * part, 440, -12);
  const Signal voice = join({noise(part, -80, 6), noise(part, -10, 7), noise(part, -80, 8)});
  const Channels key{voice, voice};
  const Channels output = gate.run(Channels{music, music}, &key);
  for (const size_t at : {part - 1, 2 * part - 1, 3 * part - 1})
  {
    double peak = 0;
    for (size_t i = at - samples(20); i <= at; ++i)
    {
      peak = std::max(peak, std::abs(output[1][i]));
    }
    // The peak is taken over the last 20 ms of each part, more than eight cycles of the music.
    // Ducking by the 20 dB range takes -12 dB down to -32; before and after the speech the level
    // is untouched.
    EXPECT_NEAR(decibels(peak), at == 2 * part - 1 ? -32 : -12, 0.5) << at;
  }
}

TEST(GateChain, StereoLinkMakesEveryChannelFollowTheLoudest)
{
  const size_t length = samples(500);
  // The left channel is above the threshold and the right below it, so only linking can let the
  // right one through.
  const Channels input{noise(length, -10, 9), noise(length, -70, 10)};
  for (const double link : {0.0, 1.0})
  {
    SCOPED_TRACE(link);
    GateSettings settings = quick();
    settings.stereo_link = link;
    settings.range_db = -40;
    Gate gate(settings, 2);
    const Channels output = gate.run(input);
    // The quiet right channel passes when linked to the loud left, and is
    // gated on its own.
    const size_t at = length - 1;
    // Unlinked, the right channel gets the full -40 dB, a factor of 0.01.
    EXPECT_NEAR(output[1][at] / input[1][at], link == 1 ? 1.0 : 0.01, 1e-3);
    EXPECT_NEAR(output[0][at] / input[0][at], 1.0, 1e-3);
  }
}

TEST(GateChain, TheExternalSidechainDrivesTheDetectorOnlyWhileItIsThereAndSounds)
{
  GateSettings settings = quick();
  settings.external_sidechain = true;
  const size_t length = samples(1000);
  // The main input alone would leave the gate closed and the key alone would open it, so the gain
  // tells which one the detector hears.
  const Signal quiet_main = noise(length, -70, 11);
  const Signal loud_key = noise(length, -10, 12);
  const size_t window = samples(100);

  // Not given: the main input drives the (closed) gate.
  Gate absent(settings);
  const Signal closed = absent.run(Channels{quiet_main}).front();
  EXPECT_FALSE(absent.chain.meters().sidechain_present);
  EXPECT_NEAR(closed.back() / quiet_main.back(), 0.01, 1e-3);

  // Given and sounding: it opens the gate.
  Gate present(settings, 1, 1);
  const Channels key{loud_key};
  EXPECT_NEAR(present.run(Channels{quiet_main}, &key).front().back() / quiet_main.back(), 1, 1e-3);
  EXPECT_TRUE(present.chain.meters().sidechain_present);

  // Falling silent: 100 ms later the main input takes over again.
  Gate silent(settings, 1, 1);
  const size_t stop = samples(400);
  Signal stopping = loud_key;
  std::fill(stopping.begin() + static_cast<int64_t>(stop), stopping.end(), 0.0);
  const Channels stopping_key{stopping};
  std::vector<bool> heard;
  silent.run(Channels{quiet_main}, &stopping_key, {48},
             [&](size_t) { heard.push_back(silent.chain.meters().sidechain_present); });
  // Key stop plus window is sample 24000, or 500 blocks of 48. Entry 498 ends one millisecond
  // before it and entry 500 one millisecond after; entry 499 ends exactly on it and is left
  // unchecked.
  const size_t blocks_until_gone = (stop + window) / 48;
  EXPECT_TRUE(heard[blocks_until_gone - 2]);
  EXPECT_FALSE(heard[blocks_until_gone]);
  EXPECT_FALSE(heard.back());

  // Internal selected: the sidechain is ignored.
  settings.external_sidechain = false;
  Gate internal(settings, 1, 1);
  internal.run(Channels{quiet_main}, &key);
  EXPECT_FALSE(internal.chain.meters().sidechain_present);
}

TEST(GateChain, AnActiveKeyIsHeardWhateverItCarriesAndWithoutOneTheMainInputIs)
{
  // Loud music throughout, and a loud key that falls to digital silence: a
  // gate keyed by it closes and a ducker lets go, rather than going back to
  // the music; without a bus both hear the music.
  const size_t length = samples(1000);
  const Signal music = noise(length, -10, 16);
  const size_t stop = samples(400);
  Signal stopping = noise(length, -10, 17);
  std::fill(stopping.begin() + static_cast<int64_t>(stop), stopping.end(), 0.0);
  const Channels stopping_key{stopping};
  struct Case
  {
    GateSettings::Mode mode;
    bool bus;
    double keyed_gain;  // while the key sounds
    double silent_gain; // once it is digital silence
  };
  // The range is -20 dB, so 0.1 means reduced and 1 means open. With the key stopped, the gate
  // falls to 0.1 and the ducker rises to 1 even though the music is still loud; had the detector
  // gone back to the music, both results would be the other way round.
  const std::vector<Case> cases{{GateSettings::Mode::gate, false, 1, 1},
                                {GateSettings::Mode::gate, true, 1, 0.1},
                                {GateSettings::Mode::duck, false, 0.1, 0.1},
                                {GateSettings::Mode::duck, true, 0.1, 1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << (c.mode == GateSettings::Mode::duck ? "duck" : "gate")
                                    << (c.bus ? ", key stops" : ", no bus"));
    GateSettings settings = quick();
    settings.external_sidechain = true;
    settings.mode = c.mode;
    settings.threshold_db = -30;
    settings.range_db = -20;
    Gate gate(settings, 1, 1);
    std::vector<bool> present;
    // Without a bus the chain is still set up for one sidechain channel but gets a null pointer on
    // each block.
    const Signal output = gate.run(Channels{music}, c.bus ? &stopping_key : nullptr, {48},
                                   [&](size_t) { present.push_back(gate.chain.meters().sidechain_present); })[0];
    EXPECT_NEAR(output[stop - 1] / music[stop - 1], c.keyed_gain, 1e-3);
    // Block 399, the last one that ends while the key still sounds.
    EXPECT_EQ(present[stop / 48 - 1], c.bus);
    EXPECT_NEAR(output.back() / music.back(), c.silent_gain, 1e-3);
    EXPECT_FALSE(present.back());
  }
}

TEST(GateChain, SidechainFiltersRejectTriggersOutsideTheirBand)
{
  struct Case
  {
    double trigger_hz;
    double highpass_hz;
    double lowpass_hz;
    bool steep;
    bool opens;
  };
  // The first and fourth cases leave the filters wide open and show that the same triggers do open
  // the gate. The others move a cutoff so that the trigger falls outside the band, or, in the
  // last, well inside it.
  const std::vector<Case> cases{
    {50, 10, 20000, false, true},    {50, 1000, 20000, true, false}, {50, 1000, 20000, false, false},
    {15000, 10, 20000, false, true}, {15000, 10, 1000, true, false}, {1000, 200, 5000, true, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.trigger_hz << " Hz through " << c.highpass_hz << "-" << c.lowpass_hz);
    GateSettings settings = quick();
    settings.external_sidechain = true;
    settings.sidechain_highpass_hz = c.highpass_hz;
    settings.sidechain_lowpass_hz = c.lowpass_hz;
    settings.sidechain_slope_24 = c.steep;
    settings.threshold_db = -40;
    settings.range_db = -60;
    Gate gate(settings, 1, 1);
    // At -20 dB the main signal would itself open a gate with a -40 dB threshold. A closed gate
    // therefore proves that the filtered key is in charge.
    const Signal main = tone(samples(500), 440, -20);
    const Channels key{tone(samples(500), c.trigger_hz, -20)};
    const Signal output = gate.run(Channels{main}, &key).front();
    double peak = 0;
    for (size_t i = samples(400); i < output.size(); ++i)
    {
      peak = std::max(peak, std::abs(output[i]));
    }
    // Closed, the -60 dB range takes the -20 dB tone to -80. The first 400 ms are skipped to let
    // filters and gain settle.
    EXPECT_NEAR(decibels(peak), c.opens ? -20 : -80, 1.0);
  }
}

TEST(GateChain, ListeningSendsTheFilteredSidechainToTheOutput)
{
  GateSettings settings;
  settings.sidechain_listen = true;
  settings.external_sidechain = true;
  Gate unfiltered(settings, 1, 1);
  const Signal main = noise(samples(200), -20, 13);
  const Channels key{noise(samples(200), -30, 14)};
  // Bit for bit, so filters at their off positions must be passed by entirely and no gain may be
  // applied to the key.
  EXPECT_EQ(unfiltered.run(Channels{main}, &key).front(), key[0]);

  settings.sidechain_highpass_hz = 2000;
  settings.sidechain_slope_24 = true;
  Gate filtered(settings, 1, 1);
  const Signal output = filtered.run(Channels{main}, &key).front();
  double key_power = 0, output_power = 0;
  for (size_t i = 0; i < output.size(); ++i)
  {
    key_power += key[0][i] * key[0][i];
    output_power += output[i] * output[i];
  }
  // White noise through a 2 kHz high-pass keeps about 92 % of its power.
  EXPECT_NEAR(10 * std::log10(output_power / key_power), 10 * std::log10(1 - 2000.0 / 24000), 0.3);

  // With lookahead the key is delayed as the music is, sample for sample.
  settings.sidechain_highpass_hz = GateSettings::highpass_off_hz;
  for (const double lookahead : {1.0, 5.0, 50.0})
  {
    SCOPED_TRACE(lookahead);
    settings.lookahead_ms = lookahead;
    Gate ahead(settings, 1, 1);
    // Blocks of 100 samples are longer than the 1 ms delay of 48 and shorter than the delays of
    // 240 and 2400, so the delay is exercised both within a block and across several.
    const Signal heard = ahead.run(Channels{main}, &key, {100}).front();
    const size_t delay = samples(lookahead);
    EXPECT_TRUE(
      std::all_of(heard.begin(), heard.begin() + static_cast<int64_t>(delay), [](double x) { return x == 0; }));
    EXPECT_TRUE(std::equal(heard.begin() + static_cast<int64_t>(delay), heard.end(), key[0].begin()));
  }
}

TEST(GateChain, AnOpenSettledGateIsANull)
{
  // Loud enough to stay open, after the attack has settled.
  GateSettings settings;
  for (const double lookahead : {0.0, 5.0})
  {
    SCOPED_TRACE(lookahead);
    settings.lookahead_ms = lookahead;
    Gate gate(settings);
    const Signal input = tone(samples(1000), 440, -6);
    const Signal output = gate.run(input);
    const size_t delay = samples(lookahead);
    const size_t settled = samples(100);
    // Bitwise equality requires the settled gain to be exactly 1; a gain that only came close to
    // it would change the low bits.
    EXPECT_TRUE(std::equal(output.begin() + static_cast<int64_t>(settled + delay), output.end(),
                           input.begin() + static_cast<int64_t>(settled)));
  }
}

// Words of two to four voiced syllables, with pauses of 300 to 600 ms
// between them, over a steady noise floor, as in a recorded interview: the
// noise alone is heard a little under half of the time.
Signal speech_over_noise(double floor_db, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(0, 1);
  const size_t length = samples(4000);
  // The noise is seeded one higher than the syllables so that the two do not draw on the same
  // random sequence.
  Signal signal = noise(length, floor_db, seed + 1);
  size_t at = samples(100);
  while (at < length)
  {
    // The draw is below 1, so the cast gives 0, 1 or 2 and the word gets two to four syllables.
    const int syllables = 2 + static_cast<int>(3 * uniform(random));
    for (int s = 0; s < syllables; ++s)
    {
      const size_t syllable = samples(80 + 120 * uniform(random));
      const double level = amplitude(-25 + 10 * uniform(random));
      const double pitch = 100 + 150 * uniform(random);
      // The second condition cuts a syllable that would run past the end of the signal.
      for (size_t i = 0; i < syllable && at + i < length; ++i)
      {
        const double t = static_cast<double>(i) / static_cast<double>(syllable);
        double voiced = 0;
        for (int harmonic = 1; harmonic <= 8; ++harmonic)
        {
          // Eight harmonics falling off as 1/n. The highest possible is 8 * 250 = 2000 Hz, far
          // below half the sample rate.
          voiced += std::sin(2 * std::numbers::pi * pitch * harmonic * static_cast<double>(i) / rate) / harmonic;
        }
        // Added to the noise, not put in its place, so the floor runs on under the speech. The
        // half-sine envelope starts and ends each syllable at zero, without clicks.
        signal[at + i] += level * std::sin(std::numbers::pi * t) * voiced;
      }
      at += syllable + samples(30);
    }
    at += samples(300 + 300 * uniform(random));
  }
  return signal;
}

TEST(GateChain, LearnFindsTheNoiseFloorUnderSpeechAndSetsTheThresholdAboveIt)
{
  struct Case
  {
    double floor_db;
    double hysteresis_db;
    unsigned seed;
  };
  for (const Case& c : std::vector<Case>{{-50, 3, 1}, {-50, 10, 2}, {-65, 0, 3}})
  {
    SCOPED_TRACE(testing::Message() << c.floor_db << " dB, hysteresis " << c.hysteresis_db);
    GateSettings settings;
    settings.hysteresis_db = c.hysteresis_db;
    Gate gate(settings);
    gate.chain.start_learn();
    EXPECT_EQ(gate.chain.take_learn_result().outcome, LearnOutcome::listening);
    const Signal input = speech_over_noise(c.floor_db, c.seed);
    // Stops 10 ms short of three seconds, where no result may be out yet. The rest of the
    // four-second signal then has to bring one.
    gate.run(Channels{Signal(input.begin(), input.begin() + static_cast<int64_t>(samples(2990)))});
    EXPECT_EQ(gate.chain.take_learn_result().outcome, LearnOutcome::listening);
    gate.run(Channels{Signal(input.begin() + static_cast<int64_t>(samples(2990)), input.end())});
    const LearnResult result = gate.chain.take_learn_result();
    ASSERT_EQ(result.outcome, LearnOutcome::set);
    // The noise's RMS level, and the threshold the margin above it.
    EXPECT_NEAR(result.floor_db, c.floor_db, 1.0);
    // The margin is the larger of 6 dB and hysteresis plus 3. Hysteresis 3 or 0 gives 6;
    // hysteresis 10 gives 13, so a floor of -50 puts the threshold at -37 and the closing point at
    // -47, still 3 dB above the noise.
    EXPECT_NEAR(result.threshold_db, result.floor_db + std::max(6.0, c.hysteresis_db + 3), 1e-9);
    EXPECT_NEAR(result.threshold_db, c.floor_db + std::max(6.0, c.hysteresis_db + 3), 1.0);
    // Handed out once.
    EXPECT_EQ(gate.chain.take_learn_result().outcome, LearnOutcome::none);
  }
}

TEST(GateChain, LearnGoesOnThroughAResetAndStartsOverAfterASetup)
{
  const Signal input = speech_over_noise(-50, 4);
  const auto part = [&](double from_ms, double to_ms)
  {
    return Signal(input.begin() + static_cast<int64_t>(samples(from_ms)),
                  input.begin() + static_cast<int64_t>(samples(to_ms)));
  };
  Gate gate(GateSettings{});
  gate.chain.start_learn();
  gate.run(part(0, 1000));
  gate.chain.reset();
  // 1000 ms before the reset and 2010 after it make just over three seconds, enough only if the
  // reset kept what had been heard.
  gate.run(part(1000, 3010));
  EXPECT_EQ(gate.chain.take_learn_result().outcome, LearnOutcome::set);

  gate.chain.start_learn();
  gate.run(part(0, 2000));
  gate.chain.setup(rate, 1, 0, 512);
  // 3500 ms have been played since the start but only 1500 since the setup, so Learn is still
  // listening. The next 1600 ms bring the count since the setup to 3100.
  gate.run(part(2000, 3500));
  EXPECT_EQ(gate.chain.take_learn_result().outcome, LearnOutcome::listening);
  gate.run(part(500, 2100));
  EXPECT_EQ(gate.chain.take_learn_result().outcome, LearnOutcome::set);
}

TEST(GateChain, LearnOnSteadyNoiseFindsNoQuietPassage)
{
  for (const double level : {-30.0, -60.0})
  {
    Gate gate(GateSettings{});
    gate.chain.start_learn();
    // Learn listens on for up to 12 s while the frames show no two groups.
    gate.run(noise(samples(11900), level, 15));
    EXPECT_EQ(gate.chain.take_learn_result().outcome, LearnOutcome::listening);
    // Brings the total to 12.1 s, past the limit. Learn then gives up on a threshold but still
    // reports the level it measured as the floor.
    gate.run(noise(samples(200), level, 16));
    const LearnResult result = gate.chain.take_learn_result();
    EXPECT_EQ(result.outcome, LearnOutcome::no_quiet_passage);
    EXPECT_NEAR(result.floor_db, level, 1.5);
  }
}

TEST(GateChain, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  GateSettings settings;
  settings.lookahead_ms = 3;
  settings.sidechain_highpass_hz = 120;
  settings.sidechain_lowpass_hz = 9000;
  settings.external_sidechain = true;
  settings.stereo_link = 0.6;
  const size_t length = samples(1500);
  const Channels input{speech_over_noise(-50, 20), speech_over_noise(-55, 21)};
  // A key that stops for a while: the source changes inside blocks.
  Signal key = speech_over_noise(-40, 22);
  // The key is silent from 300 to 700 ms, well over the 100 ms after which the chain reports it as
  // gone, so that change too must fall on the same sample for every split.
  std::fill(key.begin() + static_cast<int64_t>(samples(300)), key.begin() + static_cast<int64_t>(samples(700)), 0.0);
  const Channels sidechain{Signal(key.begin(), key.begin() + static_cast<int64_t>(length))};
  Channels trimmed{Signal(input[0].begin(), input[0].begin() + static_cast<int64_t>(length)),
                   Signal(input[1].begin(), input[1].begin() + static_cast<int64_t>(length))};
  const auto render = [&](const BlockSizes& blocks)
  {
    // A new gate for each split, since leftover state would make the renders differ. It is set up
    // for 4096, the largest size in the lists.
    Gate gate(settings, 2, 1, 4096);
    return gate.run(trimmed, &sidechain, blocks);
  };
  // A single sample, odd and even sizes, and a mixed list whose last size, 77, repeats to the end.
  // State carried wrongly across a block border would show as a difference.
  ExpectTheSameForEverySplit(render, {4096}, {{1}, {7}, {64}, {512}, {3, 500, 1, 4096, 77}});
}

// Every vectorised loop of the chain and the filters under it, on each code
// path this machine runs: outputs and meters bit for bit as on baseline.
TEST(GateChain, EveryCodePathGivesTheBaselineBits)
{
  struct Case
  {
    const char* name;
    GateSettings settings;
    int channels;
  };
  GateSettings peak = quick();
  peak.detector = GateSettings::Detector::peak;
  GateSettings ahead;
  ahead.lookahead_ms = 5;
  ahead.sidechain_highpass_hz = 100;
  ahead.sidechain_lowpass_hz = 8000;
  ahead.sidechain_slope_24 = true;
  GateSettings expander = quick();
  expander.ratio = 2;
  expander.knee_db = 12;
  expander.range_db = -100;
  GateSettings half_linked;
  half_linked.stereo_link = 0.5;
  half_linked.mix = 0.7;
  half_linked.output_db = -3;
  GateSettings ducker;
  ducker.mode = GateSettings::Mode::duck;
  ducker.threshold_db = -30;
  const std::vector<Case> cases = {{"defaults", {}, 1},
                                   {"quick, peak", peak, 1},
                                   {"lookahead and filters", ahead, 1},
                                   {"expander to a mute", expander, 1},
                                   {"stereo linked", {}, 2},
                                   {"stereo half linked, mix and output", half_linked, 2},
                                   {"ducker", ducker, 2}};
  const Signal speech = speech_over_noise(-50, 30);
  const Signal other = speech_over_noise(-45, 31);
  // Moves through digital silence, a loud tone, noise under the threshold, a low tone and a
  // constant of 1e-30, so that opening, closing and vanishingly small values all occur.
  const Signal tones = join({constant(samples(50), 0.0), tone(samples(300), 1000, -10), noise(samples(300), -60, 32),
                             tone(samples(200), 80, -30), constant(samples(100), 1e-30)});
  for (const Case& c : cases)
  {
    for (const auto& [signal_name, first] : {std::pair{"speech", speech}, std::pair{"tones", tones}})
    {
      SCOPED_TRACE(std::string(c.name) + " over " + signal_name);
      const Channels input = c.channels == 1 ? Channels{first} : Channels{first, other};
      const auto render = [&]
      {
        // Built inside the lambda so that each code path starts from the same fresh state.
        Gate gate(c.settings, c.channels);
        std::vector<double> meters;
        // Sizes 37 and 1 do not fill whole vectors, so the leftover handling of the loops is
        // compared as well.
        Channels output = gate.run(input, nullptr, {512, 37, 1, 256},
                                   [&](size_t)
                                   {
                                     const GateMeters& m = gate.chain.meters();
                                     meters.insert(meters.end(), {m.gain_reduction_db, m.input_db, m.output_db,
                                                                  m.detector_db, static_cast<double>(m.state)});
                                   });
        // The meter readings, five per block, travel as one more channel and go through the same
        // bit comparison as the audio.
        output.push_back(meters);
        return output;
      };
      const auto results = OnEveryCodePath(render);
      for (const auto& [path, result] : results)
      {
        for (size_t channel = 0; channel < result.size(); ++channel)
        {
          // The first result is the reference, and -1 means that no bits differ.
          EXPECT_EQ(FirstDifferentBits(results.front().second[channel], result[channel]), -1)
            << CodePathName(path) << ", channel (the last is the meters) " << channel;
        }
      }
    }
  }
}

TEST(GateChain, ProcessingAllocatesNothing)
{
  GateSettings settings;
  settings.lookahead_ms = 10;
  settings.sidechain_highpass_hz = 100;
  settings.external_sidechain = true;
  Gate gate(settings, 2, 2, 1024);
  const Channels input{speech_over_noise(-50, 30), speech_over_noise(-50, 31)};
  // A key that falls silent part of the way: the source changes.
  Signal key(input[0].size(), 0.0);
  std::copy_n(input[0].begin(), samples(1000), key.begin());
  // All buffers are made before the counter starts. From there on the loop uses only arrays on the
  // stack and calls process directly, because Gate::run allocates vectors of its own.
  Channels output(2, Signal(input[0].size()));
  gate.chain.start_learn();
  const std::vector<int64_t> blocks{1024, 5, 333};

  AllocationCounter counter;
  size_t done = 0;
  for (size_t block = 0; done < input[0].size(); ++block)
  {
    // Here the sizes go round in a circle, unlike in Gate::run, where the last one repeats.
    const size_t size = std::min<size_t>(static_cast<size_t>(blocks[block % blocks.size()]), input[0].size() - done);
    const double* in[] = {input[0].data() + done, input[1].data() + done};
    const double* sidechain[] = {key.data() + done, key.data() + done};
    double* out[] = {output[0].data() + done, output[1].data() + done};
    gate.chain.process(in, out, sidechain, static_cast<int64_t>(size));
    done += size;
    // Every kind of change, in turn.
    settings.bypass = block % 40 == 0;
    settings.sidechain_listen = block % 50 == 0;
    settings.mix = block % 7 == 0 ? 0.5 : 1;
    settings.sidechain_slope_24 = block % 11 == 0;
    settings.sidechain_lowpass_hz = block % 9 == 0 ? 5000 : GateSettings::lowpass_off_hz;
    settings.detector = block % 13 == 0 ? GateSettings::Detector::peak : GateSettings::Detector::rms;
    // Doubling the lookahead in mid-stream needs a longer delay, which must come out of memory
    // reserved at setup.
    settings.lookahead_ms = block % 17 == 0 ? 20 : 10;
    // Inside the counted stretch, as is fetching the Learn result, so neither call may allocate.
    // The new settings take effect with the next block.
    gate.chain.set(settings);
    gate.chain.take_learn_result();
  }
  EXPECT_EQ(counter.count(), 0u);
}

TEST(GateChain, NoSettingMakesFiniteInputNonFinite)
{
  std::mt19937 random(40);
  std::uniform_real_distribution<double> uniform(0, 1);
  // Three draws in ten land on an end of the range, split evenly between the two; the others are
  // spread over the whole range.
  const auto pick_between = [&](double low, double high)
  { return uniform(random) < 0.3 ? (uniform(random) < 0.5 ? low : high) : low + (high - low) * uniform(random); };
  // Anywhere in the control's range, its ends often.
  const auto pick = [&](GateParameterId id)
  {
    const GateParameter& control = *FindGateParameter(id);
    return pick_between(control.minimum, control.maximum);
  };
  constexpr double largest = std::numeric_limits<double>::max();
  // Squaring the largest values overflows and squaring the tiny ones gives zero, which a detector
  // working on power must survive. 1e-310 and -1e-320 are subnormal.
  Signal extreme{largest, -largest, 1e-310, -1e-320, 0.0, 1e300, -1e-300, largest};
  extreme.resize(2000);
  for (size_t i = 8; i < extreme.size(); ++i)
  {
    extreme[i] = (i % 3 == 0 ? largest : 1e-200) * (uniform(random) - 0.5);
  }
  for (int round = 0; round < 40; ++round)
  {
    // Every control anywhere in its range (lists and switches either way),
    // but never bypassed, which would pass the input by.
    GateControlValues values = DefaultControlValues();
    for (std::uint32_t id = 0; id < gate_control_count; ++id)
    {
      // Learn is left at its default as well, since it is an action and not a setting of the
      // sound.
      if (id != gate_bypass && id != gate_learn)
      {
        values[id] = pick(static_cast<GateParameterId>(id));
      }
    }
    const GateSettings s = SettingsFrom(values);
    Gate gate(s, 2, 2, 256);
    // The same extremes go to both main channels and both key channels, so whichever source a
    // round selects, the detector meets them.
    const Channels key{extreme, extreme};
    const Channels output = gate.run(Channels{extreme, extreme}, &key, {256, 1, 99});
    for (const Signal& channel : output)
    {
      for (double y : channel)
      {
        ASSERT_TRUE(std::isfinite(y)) << round;
      }
    }
    EXPECT_TRUE(std::isfinite(gate.chain.meters().input_db));
    EXPECT_TRUE(std::isfinite(gate.chain.meters().output_db));
  }
}

TEST(GateChain, MetersDescribeTheLastCall)
{
  GateSettings settings = quick();
  settings.range_db = -20;
  Gate gate(settings, 2);
  // At 512 per block the 14400 samples end in a call of 64, still more than one 48-sample cycle,
  // so a peak read from the last call alone is the tone's true peak.
  gate.run(Channels{tone(samples(300), 1000, -6), tone(samples(300), 1000, -80)});
  GateMeters meters = gate.chain.meters();
  // Input and output meters show the peak of the louder channel; the -80 dB channel leaves no
  // trace in them.
  EXPECT_NEAR(meters.input_db, -6, 0.01);
  EXPECT_NEAR(meters.output_db, -6, 0.05);
  EXPECT_EQ(meters.state, GateState::open);
  EXPECT_NEAR(meters.detector_db, -9.03, 0.1); // the RMS of the loud channel's sine
  EXPECT_NEAR(meters.gain_reduction_db, 0, 1e-9);
  EXPECT_FALSE(meters.sidechain_present);

  gate.run(Channels{tone(samples(300), 1000, -70), tone(samples(300), 1000, -80)});
  meters = gate.chain.meters();
  EXPECT_NEAR(meters.input_db, -70, 0.01);
  // -70 dB less the 20 dB range. The same gate goes on from its open state, and 300 ms are ample
  // for the 20 ms release.
  EXPECT_NEAR(meters.output_db, -90, 0.05);
  EXPECT_EQ(meters.state, GateState::closed);
  EXPECT_NEAR(meters.gain_reduction_db, -20, 0.01);

  // Bypassed, the same quiet input passes untouched, and the meter says so.
  settings.bypass = true;
  gate.chain.set(settings);
  gate.run(Channels{tone(samples(300), 1000, -70), tone(samples(300), 1000, -80)});
  meters = gate.chain.meters();
  EXPECT_NEAR(meters.output_db, -70, 0.05);
  EXPECT_EQ(meters.gain_reduction_db, 0);
}
} // namespace
} // namespace Varo::Testing
