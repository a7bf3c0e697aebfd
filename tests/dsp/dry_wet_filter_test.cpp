#include "dsp/dry_wet_filter.h"
#include "filter_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace Varo::Testing
{
namespace
{
using Mixer = DryWetFilter<double>;

Signal noise(size_t length, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  Signal signal(length);
  for (double& x : signal)
  {
    x = uniform(random);
  }
  return signal;
}

// A value moving in a straight line to a new target over `length` samples.
struct Line
{
  double from, to;
  int64_t done = 0, length = 1;
  double next()
  {
    ++done;
    return done >= length ? to : from + (to - from) * static_cast<double>(done) / static_cast<double>(length);
  }
  void set(double target, int64_t glide)
  {
    if (target != to)
    {
      from = done >= length ? to : from + (to - from) * static_cast<double>(done) / static_cast<double>(length);
      to = target;
      done = 0;
      length = glide;
    }
  }
};

struct Settings
{
  double mix = 1, gain = 1;
  bool listen = false, bypass = false;
};

struct Reference
{
  Line mix{1, 1}, gain{1, 1}, listen{0, 0}, bypass{0, 0};
  void set(const Settings& s, int64_t glide, int64_t fade)
  {
    mix.set(s.mix, glide);
    gain.set(s.gain, glide);
    listen.set(s.listen ? 1 : 0, glide);
    bypass.set(s.bypass ? 1 : 0, fade);
  }
  Signal run(const Signal& wet, const Signal& dry, const Signal& monitor)
  {
    Signal y;
    for (size_t i = 0; i < wet.size(); ++i)
    {
      const double m = mix.next(), g = gain.next(), l = listen.next(), b = bypass.next();
      const double heard = ((dry[i] * (1 - m) + wet[i] * m) * (1 - l) + monitor[i] * l) * g;
      y.push_back(heard * (1 - b) + dry[i] * b);
    }
    return y;
  }
};

void apply(Mixer& mixer, const Settings& s)
{
  mixer.set_mix(s.mix);
  mixer.set_gain(s.gain);
  mixer.set_listen(s.listen);
  mixer.set_bypass(s.bypass);
}

const std::vector<Settings>& changes()
{
  static const std::vector<Settings> table{
    {1, 1, false, false}, {0.3, 1, false, false}, {0.3, 4, false, false}, {0, 0.25, false, false},
    {0, 0.25, true, false}, {1, 2, true, true},   {1, 2, false, true},    {0.5, 1, false, false},
  };
  return table;
}

TEST(DryWetFilter, MixesGainsListensAndBypassesAsWrittenWhileGliding)
{
  constexpr int64_t glide = 240, fade = 480;
  Mixer mixer(1);
  mixer.set_glide(glide);
  mixer.set_bypass_fade(fade);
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
  for (const Settings& s : {Settings{0.4, 3, true, true}, Settings{0, 1, false, false}})
  {
    Mixer mixer(1);
    mixer.set_glide(100);
    mixer.set_bypass_fade(200);
    FilterRig rig(mixer, 3);
    apply(mixer, s);
    const Signal dry = noise(1000, 7);
    const Signal output = rig.run({noise(1000, 8), dry, noise(1000, 9)}, {64}).front();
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
  mixer.set_gain(0);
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
  const auto render = [](const std::vector<int64_t>& sizes) {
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
  const Signal whole = render({700});
  for (const auto& sizes : block_splits())
  {
    SCOPED_TRACE(testing::PrintToString(sizes));
    EXPECT_EQ(render(sizes), whole);
  }
}

TEST(DryWetFilter, NoGainOverflowsTheOutput)
{
  constexpr double largest = std::numeric_limits<double>::max();
  for (const Settings& s : {Settings{1, 15.85, false, false}, Settings{0.5, 15.85, true, false}})
  {
    Mixer mixer(1);
    FilterRig rig(mixer, 3);
    apply(mixer, s);
    const Signal huge{largest, -largest, largest};
    const Signal output = rig.run({huge, huge, huge}, {3}).front();
    for (double y : output)
    {
      EXPECT_TRUE(std::isfinite(y));
    }
  }
}

TEST(DryWetFilter, BadSettingsAreRefusedAndKept)
{
  Mixer mixer(1);
  mixer.set_mix(0.5);
  mixer.reset();
  EXPECT_EQ(message_of<std::out_of_range>([&] { mixer.set_mix(1.1); }), "Mix must lie between 0 and 1");
  EXPECT_EQ(message_of<std::out_of_range>([&] { mixer.set_mix(std::nan("")); }), "Mix must lie between 0 and 1");
  EXPECT_EQ(message_of<std::out_of_range>([&] { mixer.set_gain(-1); }), "Gain must be a finite factor of 0 or more");
  EXPECT_EQ(message_of<std::out_of_range>([&] { mixer.set_gain(INFINITY); }),
            "Gain must be a finite factor of 0 or more");
  EXPECT_EQ(message_of<std::out_of_range>([&] { mixer.set_glide(0); }), "Glide must last at least one sample");
  EXPECT_EQ(message_of<std::out_of_range>([&] { mixer.set_bypass_fade(-3); }), "Glide must last at least one sample");
  EXPECT_EQ(run_filter(mixer, {Signal{1.0}, Signal{0.0}, Signal{7.0}}, {1}).front(), Signal{0.5});
}
} // namespace
} // namespace Varo::Testing
