/*
 * Holds the gate's sound to figures: first the synthetic material is checked against its own
 * labels, then the gate is run over it and the results are compared with limits. The order matters
 * for reading failures, since a fault in the material makes the figures after it meaningless. The
 * keyed music and the speech are built once and shared read-only, while drum material is built
 * inside the tests that vary it. Each sound test hands material to a measuring function and
 * asserts on the figures it returns, with related figures added to many failure messages.
 */
#include "support/gate_figures.h"
#include "support/gate_material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Varo::Testing
{
namespace
{
// Seconds become sample indices through this rate alone. Material made here without a rate
// argument must therefore run at 48 kHz too, or the spans would land in the wrong places.
constexpr double rate = 48000;

// Rounds instead of truncating, so a product that falls a hair under a whole number does not lose
// a sample: 0.1 s gives 4800.
size_t samples(double seconds)
{
  return static_cast<size_t>(std::llround(seconds * rate));
}

// The material is what the figures stand on: if its labels lie, every figure
// does.
TEST(GateMaterial, SpeechHasItsDenseAndSparseStretchesAndLabelsTheFrames)
{
  const SpeechMaterial speech = SpeechOverNoise({.seconds = 16});
  // The stretches at 0 to 3 s and 12 to 15 s are the dense ones, with 78 to 88 % speech; 5 to 9 s
  // is the sparse one. The Learn test on speech starts in each of them.
  EXPECT_NEAR(speech.SpeechShare(0, samples(3)), 0.83, 0.05);
  EXPECT_NEAR(speech.SpeechShare(samples(12), samples(15)), 0.83, 0.05);
  EXPECT_LT(speech.SpeechShare(samples(5), samples(9)), 0.6);
  // A tolerance of 1e-9 dB leaves room for rounding only, so the noise has to be scaled to its
  // measured level.
  EXPECT_NEAR(RmsDb(speech.noise, 0, speech.noise.size()), -50, 1e-9);
  for (size_t f = 0; f < speech.frame_is_speech.size(); ++f)
  {
    if (!speech.frame_is_speech[f])
    {
      // Compared exactly: -200 is the level a frame without speech must carry, and the first wrong
      // label ends the test.
      ASSERT_EQ(speech.frame_speech_db[f], -200) << "frame " << f << " is a pause but holds speech";
    }
  }
  // Syllables of 80 to 300 ms; pauses between words of 50 to 600 ms.
  for (size_t s = 0; s < speech.syllables.size(); ++s)
  {
    // Spans are half-open, so end minus begin is the length: 3840 samples are 0.08 s and 14400 are
    // 0.3 s.
    const double length = static_cast<double>(speech.syllables[s].end - speech.syllables[s].begin) / rate;
    EXPECT_GE(length, 0.08);
    EXPECT_LE(length, 0.3);
  }
  // Starts at 1 because each phrase is measured against the one before it.
  for (size_t p = 1; p < speech.phrases.size(); ++p)
  {
    const double pause = static_cast<double>(speech.phrases[p].begin - speech.phrases[p - 1].end) / rate;
    EXPECT_LE(pause, 0.6) << "between phrases " << p - 1 << " and " << p;
  }
}

TEST(GateMaterial, IsTheSameForTheSameSeedAndDiffersForAnother)
{
  const SpeechOptions options{.seconds = 2};
  // Whole signals are compared sample by sample, so the generator must give identical values on
  // each run. Without that, figures near a limit could pass once and fail the next time.
  EXPECT_EQ(SpeechOverNoise(options).signal, SpeechOverNoise(options).signal);
  EXPECT_NE(SpeechOverNoise(options).signal, SpeechOverNoise({.seconds = 2, .seed = 9}).signal);
}

TEST(GateMaterial, DrumBleedSitsTheAskedDistanceUnderTheHitsAndNeverStops)
{
  for (double gap : {15.0, 25.0})
  {
    const DrumMaterial drums = DrumsWithBleed({.seconds = 6, .bleed_below_hits_db = gap});
    EXPECT_NEAR(drums.hits_db - drums.bleed_db, gap, 1e-9);
    EXPECT_NEAR(RmsDb(drums.bleed, 0, drums.bleed.size()), drums.bleed_db, 1e-9);
    const size_t frame = MaterialFrameLength(rate);
    // Steps in whole frames and leaves out a shorter remainder at the end, which would be measured
    // over too few samples.
    for (size_t begin = 0; begin + frame <= drums.bleed.size(); begin += frame)
    {
      ASSERT_GT(RmsDb(drums.bleed, begin, begin + frame), drums.bleed_db - 15) << "bleed gap at " << begin;
    }
    for (const DrumMaterial::Hit& hit : drums.hits)
    {
      // Full level within two samples of the onset.
      EXPECT_GT(std::abs(drums.hits_only[hit.onset]) + std::abs(drums.hits_only[hit.onset + 1]), 0.1)
        << "hit at " << hit.onset;
      EXPECT_FALSE(drums.bleed_only[hit.onset]);
    }
    // Guards the labels from the other side: if none were true, the check at the onsets would pass
    // and the share of bleed-only blocks would rest on nothing.
    EXPECT_GT(std::count(drums.bleed_only.begin(), drums.bleed_only.end(), true), 0);
  }
}

TEST(GateMaterial, KeyIsExactZerosBetweenPhrasesOrOnItsFloor)
{
  const KeyedMusicMaterial keyed = KeyedMusic({.seconds = 10});
  ASSERT_GE(keyed.phrases.size(), 3u);
  size_t silent = 0;
  for (size_t i = 0; i < keyed.music.size(); ++i)
  {
    // A sample is inside when any phrase holds it. The end is exclusive, so the sample at
    // phrase.end already belongs to the silence.
    bool in_phrase = false;
    for (const Span& phrase : keyed.phrases)
    {
      in_phrase = in_phrase || (i >= phrase.begin && i < phrase.end);
    }
    if (!in_phrase)
    {
      ASSERT_EQ(keyed.key_silent_gaps[i], 0) << "at " << i;
      ++silent;
    }
    // Checked inside the phrases as well: this key may not hold a single exact zero, which is what
    // sets it apart from the key with silent gaps.
    ASSERT_NE(keyed.key_on_floor[i], 0) << "at " << i;
  }
  // Keeps the zero check from passing on a handful of samples: over 192000 of the 480000 must be
  // silent.
  EXPECT_GT(silent, samples(4));
  EXPECT_NEAR(RmsDb(keyed.key_on_floor, 0, keyed.phrases[0].begin), -100, 1);
  // The bed has no pauses: no 100 ms anywhere more than 10 dB under its mean.
  for (size_t begin = 0; begin + samples(0.1) <= keyed.music.size(); begin += samples(0.1))
  {
    ASSERT_GT(RmsDb(keyed.music, begin, begin + samples(0.1)), -30) << "at " << begin;
  }
}

TEST(GateMaterial, SteadySignalsHaveTheirLevels)
{
  // One second holds 1000 whole cycles of this tone, so no partial cycle skews its RMS.
  EXPECT_NEAR(RmsDb(SteadyTone(rate, 1, 1000, -41), 0, samples(1)), -41, 0.01);
  EXPECT_NEAR(RmsDb(SteadyNoise(rate, 1, -50, 4, true), 0, samples(1)), -50, 1e-9);
  // The level wanders 4 dB to either side of -46, so its extremes are -50 and -42, and both must
  // be reached.
  const WanderingNoise wandering = WanderingNoiseAround(rate, 10, -46, 4, 5);
  const auto [lowest, highest] = std::minmax_element(wandering.level_db.begin(), wandering.level_db.end());
  EXPECT_NEAR(*lowest, -50, 1e-9);
  EXPECT_NEAR(*highest, -42, 1e-9);
}

// The material for the figures, made once and shorter than the figures
// program's where that changes nothing that is measured.
const KeyedMusicMaterial& Keyed()
{
  // Built on the first call and then kept for the tests that follow; being const, it cannot carry
  // changes from one test to another.
  static const KeyedMusicMaterial material = KeyedMusic({.seconds = 14});
  return material;
}

const SpeechMaterial& Speech()
{
  static const SpeechMaterial material = SpeechOverNoise({.seconds = 20});
  return material;
}

// Pairs a label for the trace with a pointer to the member holding the key, so one loop body can
// measure both keys over the same music.
struct KeyCase
{
  const char* name;
  const Signal KeyedMusicMaterial::*key;
};

constexpr KeyCase key_cases[] = {{"key on a -100 dBFS floor", &KeyedMusicMaterial::key_on_floor},
                                 {"key of digital silence between phrases", &KeyedMusicMaterial::key_silent_gaps}};

TEST(GateSound, DuckPullsTheMusicDownWithinAnAttackAndBringsItBackEvenly)
{
  for (const KeyCase& key : key_cases)
  {
    SCOPED_TRACE(key.name);
    const DuckFigures figures = MeasureDuck(Keyed(), Keyed().*key.key);
    // With no phrases measured the loop below would check nothing and still pass.
    ASSERT_FALSE(figures.down_ms.empty());
    for (size_t p = 0; p < figures.down_ms.size(); ++p)
    {
      EXPECT_LE(figures.down_ms[p], 60) << "phrase " << p << ": ms from its onset until the music is 12 dB down";
      EXPECT_GE(figures.back_after_hold_ms[p], 150)
        << "phrase " << p << ": ms from the end of Hold until the music is back within 1 dB";
    }
    EXPECT_LE(figures.fastest_rise_db_per_ms, 6) << "dB per ms, the fastest rise of a ducker at the defaults";
  }
}

TEST(GateSound, KeyedGateKeepsTheMusicDownWhereTheKeyIsSilent)
{
  // One call measures both keys. The limits apply to the settled figures, because a whole silence
  // also contains Hold and Release, when the music is still on its way down; those figures appear
  // only in the messages.
  const KeyedGateFigures figures = MeasureKeyedGate(Keyed());
  EXPECT_LE(figures.silent_key_settled_db, -35)
    << "dB, the music's power where the key is digital silence, from Hold + 2 Release on (over whole silences: "
    << figures.silent_key_db << " dB)";
  EXPECT_LE(figures.floored_key_settled_db, -35)
    << "dB, the same with the key on a -100 dBFS floor (over whole silences: " << figures.floored_key_db << " dB)";
}

TEST(GateSound, NoiseWanderingAroundTheClosingLevelNeverDipsTheGainWhileOpen)
{
  const WanderingFigures figures = MeasureWandering(30, 21);
  ASSERT_GT(figures.openings, 0u) << "the noise never opened the gate, so this measures nothing";
  EXPECT_EQ(figures.dips_while_open, 0u) << "dips over 6 dB in " << figures.open_blocks << " Open blocks ("
                                         << figures.state_changes << " state changes)";
  // Complements the dip count: it looks at how blocks end and catches a gain that sits over 3 dB
  // down, allowing one block in a hundred.
  EXPECT_LE(figures.open_reduced_share, 0.01) << "share of Open blocks ending over 3 dB down";
}

TEST(GateSound, DrumHitsKeepTheirAttackWithAndWithoutLookahead)
{
  const DrumMaterial drums = DrumsWithBleed({.seconds = 8});
  for (double lookahead : {0.0, 5.0})
  {
    SCOPED_TRACE(testing::Message() << "Lookahead " << lookahead << " ms");
    GateSettings settings;
    // Halfway between bleed and hits: with 20 dB between them, the threshold lies 10 dB from each.
    settings.threshold_db = 0.5 * (drums.bleed_db + drums.hits_db);
    settings.lookahead_ms = lookahead;
    const TransientFigures figures = MeasureTransients(drums, settings);
    // Judged by the worst hit, as a good mean could hide a single clipped attack. The first 1 ms
    // may lose far more than the first 5 ms, where the gate must be nearly fully open.
    EXPECT_GE(figures.worst_1_ms_db, -12)
      << "dB, the worst hit's energy kept in its first 1 ms (mean " << figures.mean_1_ms_db << ")";
    EXPECT_GE(figures.worst_5_ms_db, -1.5)
      << "dB, the worst hit's energy kept in its first 5 ms (mean " << figures.mean_5_ms_db << ")";
  }
}

TEST(GateSound, SteadyToneJustUnderTheThresholdNeverOpensTheGate)
{
  for (double frequency : {100.0, 1000.0})
  {
    // A 100 Hz cycle lasts 10 ms and a 1000 Hz cycle 1 ms, so the level detection is tried with a
    // slow and a fast waveform.
    const ToneFigures figures = MeasureToneBelowThreshold(frequency, 1, 2);
    EXPECT_EQ(figures.blocks_not_closed, 0u)
      << frequency << " Hz: blocks not Closed; its highest gain " << figures.highest_gain_db << " dB";
  }
}

TEST(GateSound, LearnOnSpeechKeepsTheSpeechAndCutsThePauses)
{
  for (double start : {0.0, 5.0, 12.0})
  {
    SCOPED_TRACE(testing::Message() << "Learn from " << start << " s");
    const SpeechLearnFigures figures = MeasureSpeechLearn(Speech(), start);
    // Outcomes are compared by name so that a failure prints words and not enum numbers.
    EXPECT_STREQ(LearnOutcomeName(figures.learn.result.outcome), LearnOutcomeName(LearnOutcome::set))
      << "after " << figures.learn.seconds_heard << " s";
    // This limit and the one on the pauses pull against each other: too high a threshold cuts
    // speech, too low a one leaves the pauses in. Only a threshold between the two passes both.
    EXPECT_LE(figures.audible_cut_share, 0.01)
      << "share of clearly audible speech frames cut over 6 dB, threshold " << figures.threshold_db << " dB (floor "
      << figures.learn.result.floor_db << ")";
    EXPECT_LE(figures.settled_pause_reduction_db, -15)
      << "dB, the pauses' power from Hold + 2 Release after the speech, threshold " << figures.threshold_db
      << " dB (over all pause frames: " << figures.pause_reduction_db << " dB)";
  }
}

TEST(GateSound, LearnOnDrumsKeepsTheBleedOutAndTheHitsIn)
{
  for (double gap : {15.0, 25.0})
  {
    SCOPED_TRACE(testing::Message() << "bleed " << gap << " dB under the hits");
    const DrumMaterial drums = DrumsWithBleed({.seconds = 8, .bleed_below_hits_db = gap});
    const DrumLearnFigures figures = MeasureDrumLearn(drums);
    EXPECT_STREQ(LearnOutcomeName(figures.learn.result.outcome), LearnOutcomeName(LearnOutcome::set))
      << "after " << figures.learn.seconds_heard << " s";
    EXPECT_LE(figures.bleed_open_share, 0.1)
      << "share of bleed-only blocks saying Open, threshold " << figures.threshold_db << " dB (bleed " << drums.bleed_db
      << ", hits " << drums.hits_db << ")";
    // Stops a threshold from keeping the bleed out simply by sitting too high: each hit has to
    // come through as well.
    EXPECT_EQ(figures.transients.hits_kept, figures.transients.hits)
      << "hits whose first 5 ms keep within 3 dB (worst " << figures.transients.worst_5_ms_db << " dB)";
  }
}

TEST(GateSound, LearnFindsNoQuietPassageInMusicOrSteadyNoise)
{
  const struct
  {
    const char* name;
    Signal signal;
  } cases[] = {{"music bed", MusicBed(rate, 16, -20, 3)}, {"pink noise", SteadyNoise(rate, 16, -30, 4, true)}};
  for (const auto& [name, signal] : cases)
  {
    // Runs with default settings from the very start. Neither signal has pauses, so Learn must
    // report that it found none and not settle on a threshold.
    const LearnRun run = LearnFrom(GateSettings{}, signal, 0, rate);
    EXPECT_STREQ(LearnOutcomeName(run.result.outcome), LearnOutcomeName(LearnOutcome::no_quiet_passage))
      << name << ": after " << run.seconds_heard << " s, floor " << run.result.floor_db << " dB";
  }
}

TEST(GateSound, ListenedKeyLinesUpWithTheDelayedMusic)
{
  // Positive would mean the key comes out late, negative early; not even one sample is allowed.
  EXPECT_EQ(ListenLagSamples(rate, 5), 0) << "samples the listened key comes out after the delayed main signal";
}

TEST(GateSound, OpenSettledGatePassesItsInputBitForBit)
{
  for (int channels : {1, 2})
  {
    // Exactly 0, with no tolerance: a gain that only comes close to 1 would leave a small
    // difference and fail.
    EXPECT_EQ(SettledDifference(channels), 0) << channels << " channels: the largest |output - input|";
  }
}
} // namespace
} // namespace Varo::Testing
