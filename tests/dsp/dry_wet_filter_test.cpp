/*
 * Checks the mixer against a plain model of the same formula. Inputs come in threes per channel:
 * wet, dry and monitor, or a gain in decibels in place of wet. Line gives the straight glide of
 * one setting, Reference combines four of them sample by sample, and changes() supplies rows of
 * settings that apply() passes to a mixer. State carries over from row to row, so mixer and model
 * must get the same settings and samples in the same order.
 */
#include "dsp/apply_decibel_gain_filter.h"
#include "dsp/dry_wet_filter.h"
#include "dsp/filter_fixtures.h"
#include "dsp/in_pointer_filter.h"
#include "dsp/out_pointer_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Varo::Testing
{
namespace
{
// A mixer at 1 kHz, where a millisecond is a sample.
class Mixer : public DryWetFilter<double>
{
public:
  explicit Mixer(int channels, Wet wet = Wet::signal) : DryWetFilter<double>(channels, wet) { set_sample_rate(1000); }
};

// A gain in dB as a factor.
double factor(double decibels)
{
  return std::pow(10.0, decibels / 20);
}

// A value moving in a straight line to a new target over `length` samples.
struct Line
{
  double from, to;
  int64_t done = 0, length = 1;
  // Counts first and then evaluates: from 1 to 0 over 4 samples gives 0.75, 0.5, 0.25 and exactly
  // 0, so the first sample after a change has already moved.
  double next()
  {
    ++done;
    return done >= length ? to : from + (to - from) * static_cast<double>(done) / static_cast<double>(length);
  }
  void set(double target, int64_t glide)
  {
    // Setting the same target again leaves a running glide alone instead of restarting it.
    if (target != to)
    {
      // The new glide starts at the current value and takes its full length: one from 0 to 1 over
      // 100, turned back after 25 samples, leaves from 0.25. This reads `to`, `done` and `length`,
      // so it comes before they are overwritten.
      from = done >= length ? to : from + (to - from) * static_cast<double>(done) / static_cast<double>(length);
      to = target;
      done = 0;
      length = glide;
    }
  }
};

struct Settings
{
  double mix = 1, gain_db = 0;
  bool listen = false, bypass = false;
};

struct Reference
{
  Line mix{1, 1}, gain{1, 1}, listen{0, 0}, bypass{0, 0};
  void set(const Settings& s, int64_t glide, int64_t fade)
  {
    mix.set(s.mix, glide);
    // The factor glides, not the decibels: halfway from a factor of 1 to 4 it is 2.5, where a
    // glide in decibels would give 2.
    gain.set(factor(s.gain_db), glide);
    listen.set(s.listen ? 1 : 0, glide);
    bypass.set(s.bypass ? 1 : 0, fade);
  }
  Signal run(const Signal& wet, const Signal& dry, const Signal& monitor)
  {
    Signal y;
    for (size_t i = 0; i < wet.size(); ++i)
    {
      const double m = mix.next(), g = gain.next(), l = listen.next(), b = bypass.next();
      // The gain applies to the monitor as well as the mix, but not to the bypassed dry signal.
      // With dry 1, wet 0, mix 0.25, no listen, gain 2 and bypass 0.5, `heard` is 1.5 and the
      // output 0.75 + 0.5 = 1.25.
      const double heard = ((dry[i] * (1 - m) + wet[i] * m) * (1 - l) + monitor[i] * l) * g;
      y.push_back(heard * (1 - b) + dry[i] * b);
    }
    return y;
  }
};

void apply(Mixer& mixer, const Settings& s)
{
  mixer.set_mix(s.mix);
  mixer.set_gain(s.gain_db);
  mixer.set_listen(s.listen);
  mixer.set_bypass(s.bypass);
}

const std::vector<Settings>& changes()
{
  // `half` is about -6.02 dB, so the rows with -half double the signal, and those with -four bring
  // it to a quarter.
  const double four = 20 * std::log10(4.0), half = 20 * std::log10(0.5);
  static const std::vector<Settings> table{
    {1, 0, false, false},    {0.3, 0, false, false}, {0.3, four, false, false}, {0, -four, false, false},
    {0, -four, true, false}, {1, -half, true, true}, {1, -half, false, true},   {0.5, 0, false, false},
  };
  return table;
}

TEST(DryWetFilter, MixesGainsListensAndBypassesAsWrittenWhileGliding)
{
  // Glide and fade differ, so one used for the other would show, and both end within the 1000
  // samples of a row. Neither is a multiple of the block size 77, so they end inside a block.
  constexpr int64_t glide = 240, fade = 480;
  Mixer mixer(1);
  mixer.set_glide(static_cast<double>(glide));
  mixer.set_bypass_fade(static_cast<double>(fade));
  FilterRig rig(mixer, 3);
  Reference reference;
  unsigned seed = 1;
  for (const Settings& s : changes())
  {
    apply(mixer, s);
    reference.set(s, glide, fade);
    const Signal wet = noise(1000, seed++), dry = noise(1000, seed++), monitor = noise(1000, seed++);
    const Signal output = rig.run({wet, dry, monitor}, {77}).front();
    const Signal expected = reference.run(wet, dry, monitor);
    for (size_t i = 0; i < output.size(); ++i)
    {
      ASSERT_NEAR(output[i], expected[i], 1e-12) << i;
    }
  }
}

TEST(DryWetFilter, SettledBypassAndNoMixGiveTheDryInputBitForBit)
{
  // Bypass has to win over a mix, a gain and listening that are in force together; in the second
  // row a mix of 0 at 0 dB leaves just the dry input.
  for (const Settings& s : {Settings{0.4, 9.5, true, true}, Settings{0, 0, false, false}})
  {
    Mixer mixer(1);
    mixer.set_glide(100);
    mixer.set_bypass_fade(200);
    FilterRig rig(mixer, 3);
    apply(mixer, s);
    const Signal dry = noise(1000, 7);
    const Signal output = rig.run({noise(1000, 8), dry, noise(1000, 9)}, {64}).front();
    // Sample 50 is still inside the glide of 100, so a difference here shows that the equality
    // below is reached by settling.
    EXPECT_NE(output[50], dry[50]);
    EXPECT_EQ(Signal(output.begin() + 200, output.end()), Signal(dry.begin() + 200, dry.end()));
  }
}

TEST(DryWetFilter, ChangesNeverStep)
{
  // Output gain from 1 to 0 over 100 samples on a constant wet signal.
  Mixer mixer(1);
  mixer.set_glide(100);
  FilterRig rig(mixer, 3);
  rig.run({Signal(10, 1.0), Signal(10, 1.0), Signal(10, 1.0)}, {10});
  // Minus infinity decibels is a factor of exactly 0, so the glide falls by 1/100 a sample, which
  // the bound below allows plus rounding.
  mixer.set_gain(-INFINITY);
  const Signal output = rig.run({Signal(200, 1.0), Signal(200, 1.0), Signal(200, 1.0)}, {13}).front();
  double previous = 1;
  for (double y : output)
  {
    ASSERT_LE(previous - y, 0.01 + 1e-12);
    previous = y;
  }
  EXPECT_EQ(output.back(), 0.0);
}

TEST(DryWetFilter, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const auto render = [](const std::vector<int64_t>& sizes)
  {
    Mixer mixer(2);
    mixer.set_glide(300);
    mixer.set_bypass_fade(500);
    FilterRig rig(mixer, 6);
    Signal all;
    unsigned seed = 20;
    for (const Settings& s : changes())
    {
      apply(mixer, s);
      std::vector<Signal> inputs;
      for (int port = 0; port < 6; ++port)
      {
        inputs.push_back(noise(700, seed++));
      }
      for (const Signal& output : rig.run(inputs, sizes))
      {
        all.insert(all.end(), output.begin(), output.end());
      }
    }
    return all;
  };
  ExpectTheSameForEverySplit(render, {700});
}

// Gains in dB for two channels: the same for a while, then apart, settled
// stretches, wandering ones and some at or below the mute level.
std::vector<Signal> decibel_gains(size_t length)
{
  std::vector<Signal> gains(2, Signal(length));
  for (size_t i = 0; i < length; ++i)
  {
    // Stretches of 300 samples: 0 dB, -100 dB (the mute level the tests set), -7.5 dB, then two
    // that wander between -95 and -5 dB. With 1500 samples the channels part at 750, in the middle
    // of the -7.5 dB stretch, and the second is at -101 dB from 900 to 1199.
    const size_t phase = (i / 300) % 5;
    const double wandering = -50 + 45 * std::sin(static_cast<double>(i) * 0.01);
    gains[0][i] = phase == 0 ? 0.0 : phase == 1 ? -100.0 : phase == 2 ? -7.5 : wandering;
    gains[1][i] = i < length / 2 ? gains[0][i] : phase == 3 ? -101.0 : wandering - 3;
  }
  return gains;
}

TEST(DryWetFilter, AWetGainInDecibelsGivesWhatTheGainFilterBeforeItWould)
{
  constexpr int channels = 2;
  const auto render = [](bool merged, const std::vector<int64_t>& sizes)
  {
    // Per channel: gain, dry, monitor.
    InPointerFilter<double> source(nullptr, 3 * channels, 0, false);
    ApplyDecibelGainFilter<double> gain(channels);
    Mixer separate(channels);
    Mixer together(channels, Mixer::Wet::decibel_gain);
    // Both ways are wired up, but the sink reads only one: the raw gain straight into `together`,
    // or the gain filter's output into `separate`.
    Mixer& mixer = merged ? together : separate;
    OutPointerFilter<double> sink(nullptr, channels, 0, false);
    set_rates({&source, &gain, &separate, &together, &sink});
    gain.set_mute_level(-100);
    together.set_mute_level(-100);
    for (int c = 0; c < channels; ++c)
    {
      gain.connect_input(2 * c, source, 3 * c);
      gain.connect_input(2 * c + 1, source, 3 * c + 1);
      separate.connect_input(3 * c, gain, c);
      together.connect_input(3 * c, source, 3 * c);
      for (Mixer* m : {&separate, &together})
      {
        m->connect_input(3 * c + 1, source, 3 * c + 1);
        m->connect_input(3 * c + 2, source, 3 * c + 2);
      }
      sink.connect_input(c, mixer, c);
    }
    mixer.set_glide(200);
    mixer.set_bypass_fade(300);
    Signal all;
    unsigned seed = 40;
    for (const Settings& s : changes())
    {
      apply(mixer, s);
      const size_t length = 1500;
      const std::vector<Signal> gains = decibel_gains(length);
      std::vector<Signal> inputs;
      for (int c = 0; c < channels; ++c)
      {
        inputs.push_back(gains[static_cast<size_t>(c)]);
        inputs.push_back(noise(length, seed++));
        inputs.push_back(noise(length, seed++));
      }
      size_t done = 0;
      for (size_t block = 0; done < length; ++block)
      {
        const auto size =
          std::min<size_t>(static_cast<size_t>(sizes[std::min(block, sizes.size() - 1)]), length - done);
        Signal planar_in, planar_out(size * channels);
        for (const Signal& input : inputs)
        {
          planar_in.insert(planar_in.end(), input.begin() + static_cast<int64_t>(done),
                           input.begin() + static_cast<int64_t>(done + size));
        }
        // The planar buffers hold one port after another and last for this block only, so both are
        // attached anew before the sink runs.
        source.attach(planar_in.data(), static_cast<int64_t>(size));
        sink.attach(planar_out.data(), static_cast<int64_t>(size));
        sink.process_block(static_cast<int64_t>(size));
        all.insert(all.end(), planar_out.begin(), planar_out.end());
        done += size;
      }
    }
    return all;
  };
  const Signal expected = render(false, {1500});
  EXPECT_EQ(render(true, {1500}), expected);
  for (const auto& sizes : BlockSplits())
  {
    SCOPED_TRACE(testing::PrintToString(sizes));
    // Output is collected block by block, channel after channel, so its order depends on the
    // split; the two ways are compared at the same split, not with `expected`.
    EXPECT_EQ(render(true, sizes), render(false, sizes));
  }
}

TEST(DryWetFilter, NoGainOverflowsTheOutput)
{
  constexpr double largest = std::numeric_limits<double>::max();
  for (const Settings& s : {Settings{1, 24, false, false}, Settings{0.5, 24, true, false}})
  {
    Mixer mixer(1);
    FilterRig rig(mixer, 3);
    apply(mixer, s);
    // The largest double times a factor above 1 can overflow to infinity, and 24 dB is a factor of
    // about 15.8, so the mixer has to limit what it gives out.
    const Signal huge{largest, -largest, largest};
    const Signal output = rig.run({huge, huge, huge}, {3}).front();
    for (double y : output)
    {
      EXPECT_TRUE(std::isfinite(y));
    }
  }
}

TEST(DryWetFilter, SettingsOutOfRangeAreClampedAndNaNIsIgnored)
{
  // Each setting given gives the samples of the one it stands for, through
  // the glides that follow it.
  const double nan = std::nan("");
  // An empty second function means that the setting must be ignored and the values given in the
  // render below stay.
  const std::vector<SettingCase<Mixer>> cases{
    {"NaN mix", [&](Mixer& m) { m.set_mix(nan); }, [](Mixer&) {}},
    {"mix above 1", [](Mixer& m) { m.set_mix(1.1); }, [](Mixer& m) { m.set_mix(1); }},
    {"negative mix", [](Mixer& m) { m.set_mix(-0.1); }, [](Mixer& m) { m.set_mix(0); }},
    {"NaN gain", [&](Mixer& m) { m.set_gain(nan); }, [](Mixer&) {}},
    {"endless gain", [](Mixer& m) { m.set_gain(INFINITY); }, [](Mixer& m) { m.set_gain(Mixer::largest_gain_db); }},
    {"NaN mute level", [&](Mixer& m) { m.set_mute_level(nan); }, [](Mixer&) {}},
    {"NaN glide", [&](Mixer& m) { m.set_glide(nan); }, [](Mixer&) {}},
    {"no glide", [](Mixer& m) { m.set_glide(0); }, [](Mixer& m) { m.set_glide(1); }},
    {"negative fade", [](Mixer& m) { m.set_bypass_fade(-3); }, [](Mixer& m) { m.set_bypass_fade(1); }},
    {"NaN fade", [&](Mixer& m) { m.set_bypass_fade(nan); }, [](Mixer&) {}},
    {"NaN rate", [&](Mixer& m) { m.set_sample_rate(nan); }, [](Mixer&) {}},
    // The glides keep their milliseconds at a new rate.
    {"a new rate", [](Mixer& m) { m.set_sample_rate(2000); },
     [](Mixer& m)
     {
       // The rate comes first here, so that the two times are taken at 2000 Hz, where 100 ms is
       // 200 samples.
       m.set_sample_rate(2000);
       m.set_glide(100);
       m.set_bypass_fade(200);
     }},
  };
  const std::vector<Signal> inputs{decibel_gains(1500)[0], noise(1500, 10), noise(1500, 11)};
  ExpectEachSettingTakenAsTheOneItStandsFor(cases,
                                            [&](const std::function<void(Mixer&)>& setting)
                                            {
                                              Mixer mixer(1, Mixer::Wet::decibel_gain);
                                              FilterRig rig(mixer, 3);
                                              mixer.set_glide(100);
                                              mixer.set_bypass_fade(200);
                                              mixer.set_mute_level(-100);
                                              apply(mixer, {0.5, -6, false, false});
                                              mixer.reset();
                                              setting(mixer);
                                              const std::vector<Signal> before = rig.run(inputs, {64});
                                              // A changed glide or fade length shows only while
                                              // something moves, so mix, gain and bypass are
                                              // changed once more after the case's setting.
                                              apply(mixer, {0.8, 3, false, true});
                                              return std::vector<std::vector<Signal>>{before, rig.run(inputs, {64})};
                                            });
}
} // namespace
} // namespace Varo::Testing
