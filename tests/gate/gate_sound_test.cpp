/*
 * Checks the signals that other gate measurements rest on: speech over noise, drums with bleed,
 * keyed music and steady levels. Each test builds its material from options and compares measured
 * levels, spans and labels with the figures asked for. Seconds are turned into samples at 48 kHz,
 * so material made without naming a rate has to use that one too.
 */
#include "support/gate_material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Varo::Testing
{
namespace
{
constexpr double rate = 48000;

// Rounds instead of cutting off, so a product that falls just under a whole number does not lose a
// sample: 0.1 s is 4800.
size_t samples(double seconds) { return static_cast<size_t>(std::llround(seconds * rate)); }

// The material is what the figures stand on: if its labels lie, every figure
// does.
TEST(GateMaterial, SpeechHasItsDenseAndSparseStretchesAndLabelsTheFrames)
{
  const SpeechMaterial speech = SpeechOverNoise({.seconds = 16});
  // Dense from 0 to 3 s and again from 12 to 15 s, with the sparse stretch in between, so the
  // share of speech has to fall and then come back.
  EXPECT_NEAR(speech.SpeechShare(0, samples(3)), 0.83, 0.05);
  EXPECT_NEAR(speech.SpeechShare(samples(12), samples(15)), 0.83, 0.05);
  EXPECT_LT(speech.SpeechShare(samples(5), samples(9)), 0.6);
  // Random noise meets its level this closely only when it is scaled by its own measured RMS.
  EXPECT_NEAR(RmsDb(speech.noise, 0, speech.noise.size()), -50, 1e-9);
  for (size_t f = 0; f < speech.frame_is_speech.size(); ++f)
  {
    if (!speech.frame_is_speech[f])
    {
      ASSERT_EQ(speech.frame_speech_db[f], -200) << "frame " << f << " is a pause but holds speech";
    }
  }
  // Syllables of 80 to 300 ms; pauses between words of 50 to 600 ms.
  for (size_t s = 0; s < speech.syllables.size(); ++s)
  {
    const double length = static_cast<double>(speech.syllables[s].end - speech.syllables[s].begin) / rate;
    EXPECT_GE(length, 0.08);
    EXPECT_LE(length, 0.3);
  }
  // Starts at 1 because each pause is measured from the end of the phrase before.
  for (size_t p = 1; p < speech.phrases.size(); ++p)
  {
    const double pause = static_cast<double>(speech.phrases[p].begin - speech.phrases[p - 1].end) / rate;
    EXPECT_LE(pause, 0.6) << "between phrases " << p - 1 << " and " << p;
  }
}

TEST(GateMaterial, IsTheSameForTheSameSeedAndDiffersForAnother)
{
  const SpeechOptions options{.seconds = 2};
  // Two separate runs are compared sample for sample, so any state kept from one run to the next
  // would show here.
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
    // Whole frames only; a shorter rest at the end is left out. The overall level alone would not
    // show a gap, since louder frames can make up for a silent one.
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
    // Without this, labels that are false everywhere would pass the check at the onsets.
    EXPECT_GT(std::count(drums.bleed_only.begin(), drums.bleed_only.end(), true), 0);
  }
}

TEST(GateMaterial, KeyIsExactZerosBetweenPhrasesOrOnItsFloor)
{
  const KeyedMusicMaterial keyed = KeyedMusic({.seconds = 10});
  // The gaps between phrases are what is tested, and phrases[0] is read further down, so too few
  // phrases end the test here.
  ASSERT_GE(keyed.phrases.size(), 3u);
  size_t silent = 0;
  for (size_t i = 0; i < keyed.music.size(); ++i)
  {
    bool in_phrase = false;
    for (const Span& phrase : keyed.phrases)
    {
      // Spans are half open: the sample at end already belongs to the gap and has to be zero.
      in_phrase = in_phrase || (i >= phrase.begin && i < phrase.end);
    }
    if (!in_phrase)
    {
      ASSERT_EQ(keyed.key_silent_gaps[i], 0) << "at " << i;
      ++silent;
    }
    ASSERT_NE(keyed.key_on_floor[i], 0) << "at " << i;
  }
  // Guards the loop above, which would check no zeros at all if the phrases left no gaps. At least
  // 192001 silent samples are needed.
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
  EXPECT_NEAR(RmsDb(SteadyTone(rate, 1, 1000, -41), 0, samples(1)), -41, 0.01);
  EXPECT_NEAR(RmsDb(SteadyNoise(rate, 1, -50, 4, true), 0, samples(1)), -50, 1e-9);
  const WanderingNoise wandering = WanderingNoiseAround(rate, 10, -46, 4, 5);
  const auto [lowest, highest] = std::minmax_element(wandering.level_db.begin(), wandering.level_db.end());
  EXPECT_GE(*lowest, -50);
  EXPECT_LE(*highest, -42);
  // The limits above, 4 dB either side of -46, would also accept a constant level. This asks for
  // more than 3 of the 8 dB to be used.
  EXPECT_GT(*highest - *lowest, 3);
}
} // namespace
} // namespace Varo::Testing
