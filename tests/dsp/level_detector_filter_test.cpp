#include "dsp/filter_fixtures.h"
#include "dsp/level_detector_filter.h"
#include "dsp/time_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace Varo::Testing
{
namespace
{
using Detector = LevelDetectorFilter<double>;
using Detection = Detector::Detection;

constexpr double rate = 48000;

double weight(double milliseconds)
{
  return one_pole_weight(milliseconds, rate);
}

// A detector at the tests' rate whose level follows with the time constant.
void set_up(Detector& detector, double milliseconds)
{
  detector.set_sample_rate(rate);
  detector.set_time_constant(milliseconds);
}

// Noise whose loudness wanders over 60 dB and drops to silence at times.
Signal wandering(size_t length, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    // The exponent swings between -3 and 0, so the amplitude runs from 0.001 to 1.
    const double envelope = std::pow(10.0, -1.5 + 1.5 * std::sin(static_cast<double>(i) * 0.002));
    // The last 3000 of every 12000 samples are silent, which lets the levels decay towards the
    // floor.
    signal[i] = (i / 3000) % 4 == 3 ? 0.0 : envelope * uniform(random);
  }
  return signal;
}

// Levels as written: the mean square of RMS, or the peak that rises at once
// and falls by the weight each sample, in dB against a floor of 1e-20 in
// power; RMS raised to each sample's square less a crest allowance in dB
// where that is higher; then linked in dB.
std::vector<Signal> reference(const std::vector<Signal>& inputs, Detection detection, double memory, double link,
                              double crest_db = INFINITY)
{
  std::vector<Signal> levels;
  for (const Signal& x : inputs)
  {
    Signal level;
    double mean_square = 0;
    double peak = 0;
    for (double sample : x)
    {
      mean_square = (1 - memory) * sample * sample + memory * mean_square;
      peak = std::max(std::abs(sample), memory * peak);
      const double onset = std::isfinite(crest_db) ? sample * sample * std::pow(10.0, -crest_db / 10) : 0.0;
      level.push_back(detection == Detection::rms ? 10 * std::log10(std::max(mean_square + 1e-20, onset))
                                                  : 20 * std::log10(std::max(peak, 1e-10)));
    }
    levels.push_back(level);
  }
  for (size_t i = 0; i < levels[0].size(); ++i)
  {
    double loudest = -1e9;
    for (const Signal& level : levels)
    {
      loudest = std::max(loudest, level[i]);
    }
    for (Signal& level : levels)
    {
      level[i] = (1 - link) * level[i] + link * loudest;
    }
  }
  return levels;
}

TEST(LevelDetectorFilter, FollowsTheWrittenLevelsOfEachDetectionAndLink)
{
  struct Case
  {
    Detection detection;
    double milliseconds;
    double link;
    double crest_db = INFINITY;
  };
  const std::vector<Case> cases{{Detection::rms, 10, 0},     {Detection::rms, 0.1, 1},    {Detection::rms, 100, 0.5},
                                {Detection::peak, 10, 0},    {Detection::peak, 0.1, 1},   {Detection::peak, 100, 0.3},
                                {Detection::rms, 10, 0, 12}, {Detection::rms, 100, 1, 6}, {Detection::rms, 1, 0.5, 0},
                                {Detection::peak, 10, 0, 12}};
  const std::vector<Signal> inputs{wandering(20000, 1), wandering(20000, 2)};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << (c.detection == Detection::rms ? "RMS " : "Peak ") << c.milliseconds
                                    << " ms, link " << c.link << ", crest " << c.crest_db);
    Detector detector(2);
    detector.set_detection(c.detection);
    set_up(detector, c.milliseconds);
    detector.set_link(c.link);
    detector.set_crest_allowance(c.crest_db);
    const auto outputs = run_filter(detector, inputs, {333});
    const auto expected = reference(inputs, c.detection, weight(c.milliseconds), c.link, c.crest_db);
    for (size_t channel = 0; channel < 2; ++channel)
    {
      for (size_t i = 0; i < inputs[0].size(); ++i)
      {
        // The power's floor differs from the reference's by its rounding only.
        ASSERT_NEAR(outputs[channel][i], expected[channel][i], 1e-6) << channel << " " << i;
      }
    }
  }
}

TEST(LevelDetectorFilter, ASingleChannelFollowsTheWrittenLevelsWhateverTheBlocks)
{
  // One channel runs its own way, two samples at a time.
  const Signal input = wandering(9001, 5);
  for (const Detection detection : {Detection::rms, Detection::peak})
  {
    for (const double milliseconds : {0.1, 10.0, 100.0})
    {
      SCOPED_TRACE(testing::Message() << (detection == Detection::rms ? "RMS " : "Peak ") << milliseconds << " ms");
      const auto render = [&](const std::vector<int64_t>& sizes)
      {
        Detector detector(1);
        detector.set_detection(detection);
        set_up(detector, milliseconds);
        return run_filter(detector, std::vector<Signal>{input}, sizes).front();
      };
      const Signal whole = render({9001});
      const Signal expected = reference({input}, detection, weight(milliseconds), 0).front();
      for (size_t i = 0; i < input.size(); ++i)
      {
        ASSERT_NEAR(whole[i], expected[i], 1e-6) << i;
      }
      for (const auto& sizes : BlockSplits())
      {
        EXPECT_EQ(render(sizes), whole);
      }
    }
  }
}

TEST(LevelDetectorFilter, LevelsOfSteadySignalsAndTheirTimeConstants)
{
  // RMS of a full-scale sine: -3.01 dB; its square's step reaches 63 % of
  // the final mean square after one time constant.
  Detector rms(1);
  set_up(rms, 10);
  Signal tone(48000);
  for (size_t i = 0; i < tone.size(); ++i)
  {
    tone[i] = std::sin(2 * 3.14159265358979 * 1000 * static_cast<double>(i) / rate);
  }
  EXPECT_NEAR(run_filter(rms, tone).back(), -3.0103, 0.01);

  Detector step(1);
  set_up(step, 10);
  const Signal ones(480, 1.0);
  EXPECT_NEAR(std::pow(10.0, run_filter(step, ones).back() / 10), 1 - std::exp(-1.0), 1e-3);

  // Peak: instant rise, then 8.69 dB down (a factor of e) one time constant later.
  Detector peak(1);
  peak.set_detection(Detection::peak);
  set_up(peak, 10);
  Signal impulse(481, 0.0);
  impulse[0] = 0.5;
  const Signal levels = run_filter(peak, impulse);
  EXPECT_NEAR(levels[0], 20 * std::log10(0.5), 1e-9);
  EXPECT_NEAR(levels[0] - levels[480], 20 * std::log10(std::exp(1.0)), 1e-6);
}

TEST(LevelDetectorFilter, ACrestAllowanceRaisesRmsAtAnOnsetButNotOnASteadyTone)
{
  Detector plain(1), watching(1);
  for (Detector* detector : {&plain, &watching})
  {
    set_up(*detector, 10);
  }
  watching.set_crest_allowance(12);
  // A step from silence: the mean square is still near nothing on its
  // first sample, the sample's power less 12 dB is there at once.
  const Signal step = []
  {
    Signal s(960, 0.0);
    std::fill(s.begin() + 480, s.end(), 0.5);
    return s;
  }();
  EXPECT_LT(run_filter(plain, step)[480], -30.0);
  EXPECT_NEAR(run_filter(watching, step)[480], 20 * std::log10(0.5) - 12, 1e-9);
  // A steady sine's peak stands 3 dB over its mean: the level is the RMS.
  Signal tone(48000);
  for (size_t i = 0; i < tone.size(); ++i)
  {
    tone[i] = std::sin(2 * 3.14159265358979 * 50 * static_cast<double>(i) / rate);
  }
  Detector tone_plain(1), tone_watching(1);
  set_up(tone_plain, 10);
  set_up(tone_watching, 10);
  tone_watching.set_crest_allowance(12);
  const Signal a = run_filter(tone_plain, tone), b = run_filter(tone_watching, tone);
  EXPECT_EQ(Signal(a.begin() + 4800, a.end()), Signal(b.begin() + 4800, b.end()));
}

TEST(LevelDetectorFilter, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const std::vector<Signal> inputs{wandering(9000, 3), wandering(9000, 4)};
  for (const Detection detection : {Detection::rms, Detection::peak})
  {
    const auto render = [&](const std::vector<int64_t>& sizes)
    {
      Detector detector(2);
      detector.set_detection(detection);
      set_up(detector, 1);
      detector.set_link(0.7);
      detector.set_crest_allowance(detection == Detection::rms ? 12 : INFINITY);
      return run_filter(detector, inputs, sizes);
    };
    ExpectTheSameForEverySplit(render, {9000});
  }
}

TEST(LevelDetectorFilter, SilenceSettlesOnTheFloorWithoutDenormals)
{
  for (const Detection detection : {Detection::rms, Detection::peak})
  {
    Detector detector(1);
    detector.set_detection(detection);
    set_up(detector, 0.1);
    FilterRig rig(detector, 1);
    rig.run(wandering(3000, 5));
    const Signal levels = rig.run(Signal(200000, 0.0));
    EXPECT_NEAR(levels.back(), Detector::floor_db, 1e-6);
    EXPECT_FALSE(has_subnormal(levels));
  }
}

TEST(LevelDetectorFilter, HugeFiniteInputsGiveFiniteLevelsThatRecover)
{
  Detector detector(1);
  set_up(detector, 0.1);
  FilterRig rig(detector, 1);
  for (double level : rig.run(Signal{1e200, -1.7e308, 1e300}))
  {
    EXPECT_TRUE(std::isfinite(level));
  }
  EXPECT_LT(rig.run(Signal(4800, 0.001)).back(), -59.0);
}

TEST(LevelDetectorFilter, SettingsOutOfRangeAreClampedAndNaNIsIgnored)
{
  // Each setting given gives the levels of the one it stands for.
  const double nan = std::nan("");
  const std::vector<SettingCase<Detector>> cases{
    {"NaN time", [&](Detector& d) { d.set_time_constant(nan); }, [](Detector&) {}},
    {"negative time", [](Detector& d) { d.set_time_constant(-5); }, [](Detector& d) { d.set_time_constant(0); }},
    {"NaN link", [&](Detector& d) { d.set_link(nan); }, [](Detector&) {}},
    {"link above 1", [](Detector& d) { d.set_link(1.5); }, [](Detector& d) { d.set_link(1); }},
    {"negative link", [](Detector& d) { d.set_link(-0.5); }, [](Detector& d) { d.set_link(0); }},
    {"NaN crest allowance", [&](Detector& d) { d.set_crest_allowance(nan); }, [](Detector&) {}},
    {"negative crest allowance", [](Detector& d) { d.set_crest_allowance(-3); },
     [](Detector& d) { d.set_crest_allowance(0); }},
    {"NaN rate", [&](Detector& d) { d.set_sample_rate(nan); }, [](Detector&) {}},
    {"rate 0", [](Detector& d) { d.set_sample_rate(0); }, [](Detector& d) { d.set_sample_rate(1); }},
    // The time keeps its milliseconds at a new rate.
    {"a new rate", [](Detector& d) { d.set_sample_rate(96000); },
     [](Detector& d)
     {
       d.set_sample_rate(96000);
       d.set_time_constant(10);
     }},
  };
  const std::vector<Signal> inputs{wandering(3000, 6), wandering(3000, 7)};
  for (const Detection detection : {Detection::rms, Detection::peak})
  {
    SCOPED_TRACE(detection == Detection::rms ? "RMS" : "Peak");
    ExpectEachSettingTakenAsTheOneItStandsFor(cases,
                                              [&](const std::function<void(Detector&)>& setting)
                                              {
                                                Detector detector(2);
                                                set_up(detector, 10);
                                                detector.set_detection(detection);
                                                detector.set_link(0.5);
                                                detector.set_crest_allowance(12);
                                                setting(detector);
                                                return run_filter(detector, inputs, {333});
                                              });
  }
  // No time is the sample's power; an endless one the longest, where the
  // level barely moves.
  Detector detector(1);
  set_up(detector, 0);
  EXPECT_NEAR(run_filter(detector, {0.1}).front(), -20, 1e-9);
  detector.set_time_constant(INFINITY);
  detector.reset();
  EXPECT_LT(run_filter(detector, {1.0}).front(), -100);
}
} // namespace
} // namespace Varo::Testing
