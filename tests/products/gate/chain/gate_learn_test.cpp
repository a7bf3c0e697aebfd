#include "products/gate/chain/gate_chain.h"
#include "products/gate/chain/gate_learn.h"
#include "support/allocation_counter.h"
#include "support/gate_material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Varo::Testing
{
namespace
{
constexpr double rate = 48000;
constexpr size_t frame = 480;
constexpr size_t three_seconds = 300;
constexpr size_t twelve_seconds = 1200;
using Levels = std::vector<double>;

// Frame levels in dB, built up stretch by stretch, with the exact values the
// noise frames were given, so a case knows the floor it should find.
class Script
{
public:
  explicit Script(unsigned seed) : random(seed) {}

  // Frames of steady noise: a level with a little jitter, as 10 ms of noise
  // measure.
  Script& noise(size_t frames, double level_db, double jitter_db = 0.3)
  {
    std::uniform_real_distribution<double> offset(-jitter_db, jitter_db);
    for (size_t i = 0; i < frames; ++i)
    {
      levels.push_back(level_db + offset(random));
      noise_levels.push_back(levels.back());
    }
    return *this;
  }

  // A syllable or a note: a rise within a frame, a plateau, and a fall of
  // `fall_db` per frame back to `to_db`.
  Script& event(double level_db, size_t plateau, double fall_db, double to_db)
  {
    std::uniform_real_distribution<double> offset(-0.2, 0.2);
    for (size_t i = 0; i < plateau; ++i)
    {
      levels.push_back(level_db + offset(random));
    }
    for (double l = level_db - fall_db; l > to_db; l -= fall_db)
    {
      levels.push_back(l);
    }
    peaks.push_back(level_db);
    return *this;
  }

  // A hit over bleed: the bleed's level when it strikes, a jump to the hit's
  // level and a decay of `fall_db` per frame through the bleed, which goes on
  // under it and wanders slowly by `wander_db` around `bleed_db`.
  Script& drums(size_t bars, double bleed_db, double wander_db, double hit_db, double fall_db)
  {
    std::uniform_real_distribution<double> velocity(-4, 0);
    for (size_t bar = 0; bar < bars; ++bar)
    {
      for (size_t beat = 0; beat < 4; ++beat)
      {
        const double peak = hit_db + velocity(random);
        peaks.push_back(peak);
        for (size_t i = 0; i < 27; ++i)
        {
          const double bleed = bleed_at(bleed_db, wander_db);
          const double hit = peak - fall_db * static_cast<double>(i);
          levels.push_back(std::max(bleed, hit));
          if (hit < bleed)
          {
            noise_levels.push_back(bleed);
          }
        }
      }
    }
    return *this;
  }

  double bleed_at(double bleed_db, double wander_db)
  {
    std::uniform_real_distribution<double> offset(-0.3, 0.3);
    const double phase = 2 * 3.141592653589793 * static_cast<double>(levels.size()) / 170;
    return bleed_db + wander_db * std::sin(phase) + offset(random);
  }

  // The floor Learn should find: the 95th percentile of the noise frames.
  double floor() const
  {
    Levels sorted = noise_levels;
    std::sort(sorted.begin(), sorted.end());
    const double rank = 0.95 * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<size_t>(rank);
    return sorted[below] + (sorted[below + 1] - sorted[below]) * (rank - static_cast<double>(below));
  }

  double quietest_peak() const { return *std::min_element(peaks.begin(), peaks.end()); }
  double loudest_noise() const { return *std::max_element(noise_levels.begin(), noise_levels.end()); }
  double noise_share() const { return static_cast<double>(noise_levels.size()) / static_cast<double>(levels.size()); }

  Levels levels;
  Levels noise_levels;
  Levels peaks;

private:
  std::mt19937 random;
};

struct Heard
{
  LearnResult result;
  // Whole frames heard when Learn stopped listening.
  size_t frames = 0;
};

// Every sample of a frame at the frame's level, `channels` alike but for a
// second channel 20 dB lower (Learn hears the loudest), in blocks that do
// not line up with the frames.
Heard Listen(GateLearn& learn, const Levels& levels, double hysteresis_db = 3, int channels = 1)
{
  std::vector<Levels> samples(static_cast<size_t>(channels), Levels(levels.size() * frame));
  for (size_t i = 0; i < samples[0].size(); ++i)
  {
    samples[0][i] = levels[i / frame];
    for (size_t c = 1; c < samples.size(); ++c)
    {
      samples[c][i] = levels[i / frame] - 20;
    }
  }
  learn.start();
  size_t done = 0;
  for (size_t block = 0; done < samples[0].size() && learn.listening(); ++block)
  {
    const size_t size = std::min<size_t>(block % 3 == 0 ? 333 : 512, samples[0].size() - done);
    std::vector<const double*> pointers;
    for (const Levels& channel : samples)
    {
      pointers.push_back(channel.data() + done);
    }
    learn.listen(pointers.data(), channels, static_cast<int64_t>(size), hysteresis_db);
    done += size;
  }
  return {learn.take_result(), done / frame};
}

// Dense speech: a 3 s window of which `pause_share` is pauses of steady noise.
Script DenseSpeech(double pause_share, unsigned seed)
{
  Script script(seed);
  std::mt19937 random(seed + 100);
  std::uniform_real_distribution<double> level(-30, -14);
  std::uniform_int_distribution<size_t> plateau(6, 20);
  script.noise(4, -60);
  while (script.levels.size() < twelve_seconds)
  {
    script.event(level(random), plateau(random), 4.3, -58);
    if (static_cast<double>(script.noise_levels.size()) < pause_share * static_cast<double>(script.levels.size()))
    {
      script.noise(5, -60);
    }
  }
  return script;
}

TEST(GateLearn, FindsTheFloorUnderASmallShareOfPauses)
{
  for (const double share : {0.1, 0.15, 0.2})
  {
    SCOPED_TRACE(share);
    GateLearn learn(rate);
    const Script script = DenseSpeech(share, 3);
    const Heard heard = Listen(learn, script.levels);
    ASSERT_EQ(heard.result.outcome, LearnOutcome::set);
    EXPECT_EQ(heard.frames, three_seconds);
    EXPECT_NEAR(heard.result.floor_db, -60, 0.5);
    EXPECT_NEAR(heard.result.threshold_db, heard.result.floor_db + 6, 1e-9);
  }
}

TEST(GateLearn, PutsTheThresholdOverLoudBleedAndUnderTheHits)
{
  struct Case
  {
    double bleed_db;
    double wander_db;
    double fall_db;
  };
  // Hits at -16 to -20 dB, decaying through bleed 15 to 25 dB under them.
  for (const Case& c : std::vector<Case>{{-35, 2, 1.0}, {-40, 3, 0.8}, {-45, 3, 1.2}, {-38, 1, 1.5}})
  {
    SCOPED_TRACE(testing::Message() << "bleed " << c.bleed_db << " +-" << c.wander_db << ", decay " << c.fall_db);
    Script script(5);
    script.drums(12, c.bleed_db, c.wander_db, -16, c.fall_db);
    GateLearn learn(rate);
    const Heard heard = Listen(learn, script.levels);
    ASSERT_EQ(heard.result.outcome, LearnOutcome::set);
    EXPECT_NEAR(heard.result.floor_db, script.floor(), 1.0);
    // Closing 3 dB under it, the gate still shuts on the loudest bleed.
    EXPECT_GT(heard.result.threshold_db - 3, script.loudest_noise());
    EXPECT_LT(heard.result.threshold_db, script.quietest_peak() - 1);
  }
}

TEST(GateLearn, KeepsTheThresholdUnderTheQuietEndOfTheWantedSignal)
{
  // Hits only 10 dB over the bleed: floor + 6 would reach into them.
  Script script(6);
  script.drums(12, -30, 0.5, -17, 0.8);
  GateLearn learn(rate);
  const Heard heard = Listen(learn, script.levels, 10);
  ASSERT_EQ(heard.result.outcome, LearnOutcome::set);
  EXPECT_LT(heard.result.threshold_db, heard.result.floor_db + 13);
  EXPECT_LE(heard.result.threshold_db, script.quietest_peak() - 3 + 0.5);
  EXPECT_GT(heard.result.threshold_db, script.loudest_noise());
}

TEST(GateLearn, TheMarginFollowsTheHysteresis)
{
  for (const double hysteresis : {0.0, 3.0, 5.0, 12.0})
  {
    SCOPED_TRACE(hysteresis);
    GateLearn learn(rate);
    const Heard heard = Listen(learn, DenseSpeech(0.3, 8).levels, hysteresis);
    ASSERT_EQ(heard.result.outcome, LearnOutcome::set);
    EXPECT_NEAR(heard.result.threshold_db, heard.result.floor_db + std::max(6.0, hysteresis + 3), 1e-9);
  }
}

TEST(GateLearn, WithoutAQuietPassageListensTwelveSecondsAndLeavesTheThreshold)
{
  struct Case
  {
    std::string name;
    std::function<Levels()> levels;
    double floor_db;
  };
  const std::vector<Case> cases{
    {"steady noise", [] { return Script(1).noise(1500, -50).levels; }, -50},
    {"digital silence", [] { return Levels(1500, -200.0); }, -100},
    {"music moving slowly by 4 dB",
     []
     {
       Levels levels;
       for (size_t i = 0; i < 1500; ++i)
       {
         levels.push_back(-20 + 4 * std::sin(static_cast<double>(i) / 90) + 0.3 * std::sin(static_cast<double>(i)));
       }
       return levels;
     },
     -20},
    {"notes a few dB over a sustained bed",
     []
     {
       Script script(2);
       while (script.levels.size() < 1500)
       {
         script.noise(20, -24).event(-18, 10, 0.5, -24);
       }
       return script.levels;
     },
     -22},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GateLearn learn(rate);
    const Heard heard = Listen(learn, c.levels());
    EXPECT_EQ(heard.result.outcome, LearnOutcome::no_quiet_passage);
    EXPECT_EQ(heard.frames, twelve_seconds);
    EXPECT_NEAR(heard.result.floor_db, c.floor_db, 4);
    EXPECT_EQ(heard.result.threshold_db, LearnResult{}.threshold_db);
  }
}

TEST(GateLearn, GoesOnListeningUntilAQuietPassageComes)
{
  for (const size_t gap_at : {400u, 700u, 1100u})
  {
    SCOPED_TRACE(gap_at);
    Levels levels;
    for (size_t i = 0; i < gap_at; ++i)
    {
      levels.push_back(-20 + 3 * std::sin(static_cast<double>(i) / 50));
    }
    Script pause(4);
    pause.noise(40, -70);
    levels.insert(levels.end(), pause.levels.begin(), pause.levels.end());
    levels.resize(1500, -20);
    GateLearn learn(rate);
    const Heard heard = Listen(learn, levels);
    ASSERT_EQ(heard.result.outcome, LearnOutcome::set);
    EXPECT_GT(heard.frames, gap_at + 10);
    EXPECT_LE(heard.frames, gap_at + 45);
    EXPECT_NEAR(heard.result.floor_db, -70, 0.5);
    EXPECT_NEAR(heard.result.threshold_db, heard.result.floor_db + 6, 1e-9);
  }
}

TEST(GateLearn, DigitalSilenceBetweenPhrasesCountsAsTheLowestThreshold)
{
  Script script(9);
  while (script.levels.size() < 400)
  {
    script.noise(30, -200, 0).event(-20, 15, 4.3, -100);
  }
  GateLearn learn(rate);
  const Heard heard = Listen(learn, script.levels);
  ASSERT_EQ(heard.result.outcome, LearnOutcome::set);
  EXPECT_EQ(heard.result.floor_db, -100);
  EXPECT_EQ(heard.result.threshold_db, -94);
}

TEST(GateLearn, HearsTheLoudestChannel)
{
  const Script script = DenseSpeech(0.2, 11);
  GateLearn mono(rate), stereo(rate);
  const Heard one = Listen(mono, script.levels, 3, 1);
  const Heard two = Listen(stereo, script.levels, 3, 2);
  ASSERT_EQ(two.result.outcome, LearnOutcome::set);
  EXPECT_EQ(two.result.threshold_db, one.result.threshold_db);
  EXPECT_EQ(two.frames, one.frames);
}

TEST(GateLearn, HandsAResultOutOnceAndStartsOverOnStart)
{
  GateLearn learn(rate);
  EXPECT_EQ(learn.take_result().outcome, LearnOutcome::none);
  EXPECT_FALSE(learn.listening());
  const Script script = DenseSpeech(0.3, 12);
  const Heard first = Listen(learn, script.levels);
  ASSERT_EQ(first.result.outcome, LearnOutcome::set);
  EXPECT_EQ(learn.take_result().outcome, LearnOutcome::none);
  // What was heard before is forgotten: steady noise alone finds nothing.
  const Heard second = Listen(learn, Script(13).noise(1300, -40).levels);
  EXPECT_EQ(second.result.outcome, LearnOutcome::no_quiet_passage);
  EXPECT_NEAR(second.result.floor_db, -40, 0.5);
}

TEST(GateLearn, ListeningAllocatesNothing)
{
  GateLearn learn(rate);
  const Script speech = DenseSpeech(0.15, 14);
  const Levels noise = Script(15).noise(1300, -40).levels;
  Levels samples(noise.size() * frame);
  for (size_t i = 0; i < samples.size(); ++i)
  {
    samples[i] = i < speech.levels.size() * frame ? speech.levels[i / frame] : noise[i / frame];
  }
  AllocationCounter counter;
  for (int round = 0; round < 2; ++round)
  {
    learn.start();
    for (size_t done = 0; done < samples.size() && learn.listening(); done += 256)
    {
      const double* pointers[] = {samples.data() + done};
      learn.listen(pointers, 1, static_cast<int64_t>(std::min<size_t>(256, samples.size() - done)), 3);
      learn.take_result();
    }
  }
  EXPECT_EQ(counter.count(), 0u);
}

// Through the whole chain, on generated material: Learn is fed the detector
// the gate keys from, in either detection.
LearnResult LearnOn(const Signal& signal, size_t start, GateSettings settings = {})
{
  GateChain chain;
  chain.set(settings);
  chain.setup(rate, 1, 0, 512);
  chain.start_learn();
  Signal output(512);
  for (size_t at = start; at < signal.size(); at += 512)
  {
    const auto size = static_cast<int64_t>(std::min<size_t>(512, signal.size() - at));
    const double* in[] = {signal.data() + at};
    double* out[] = {output.data()};
    chain.process(in, out, nullptr, size);
    const LearnResult result = chain.take_learn_result();
    if (result.outcome != LearnOutcome::listening)
    {
      return result;
    }
  }
  return {};
}

TEST(GateLearnThroughTheChain, SpeechFromAnyStartSetsTheThresholdOverItsPauses)
{
  SpeechOptions options;
  options.seconds = 18;
  const SpeechMaterial speech = SpeechOverNoise(options);
  for (const auto detector : {GateSettings::Detector::rms, GateSettings::Detector::peak})
  {
    GateSettings settings;
    settings.detector = detector;
    for (const double start : {0.0, 5.0, 12.0})
    {
      SCOPED_TRACE(testing::Message() << (detector == GateSettings::Detector::rms ? "RMS" : "Peak") << ", from "
                                      << start << " s");
      const LearnResult result = LearnOn(speech.signal, static_cast<size_t>(start * rate), settings);
      ASSERT_EQ(result.outcome, LearnOutcome::set);
      // Over the noise (its peaks lie higher in Peak detection), well under
      // the syllables at -20 dB.
      EXPECT_GT(result.threshold_db, options.noise_db + 3);
      EXPECT_LT(result.threshold_db, detector == GateSettings::Detector::rms ? options.noise_db + 10 : -30.0);
    }
  }
}

TEST(GateLearnThroughTheChain, DrumsSetTheThresholdBetweenTheBleedAndTheHits)
{
  for (const double below : {15.0, 25.0})
  {
    SCOPED_TRACE(below);
    DrumOptions options;
    options.seconds = 6;
    options.bleed_below_hits_db = below;
    const DrumMaterial drums = DrumsWithBleed(options);
    const LearnResult result = LearnOn(drums.signal, 0);
    ASSERT_EQ(result.outcome, LearnOutcome::set);
    // The bleed's frames reach a few dB over its mean; the hits' first 50 ms
    // lie `below` over it.
    EXPECT_GT(result.threshold_db, drums.bleed_db + 6);
    EXPECT_LT(result.threshold_db, drums.hits_db - 4);
  }
}

TEST(GateLearnThroughTheChain, MusicAndSteadyNoiseHaveNoQuietPassage)
{
  for (const Signal& signal : {MusicBed(rate, 13, -20, 3), SteadyNoise(rate, 13, -45, 4, true)})
  {
    const LearnResult result = LearnOn(signal, 0);
    EXPECT_EQ(result.outcome, LearnOutcome::no_quiet_passage);
  }
}
} // namespace
} // namespace Varo::Testing
