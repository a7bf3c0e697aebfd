#include "dsp/butterworth_filter.h"
#include "dsp/filter_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace Varo::Testing
{
namespace
{
using Response = ButterworthFilter<double>::Response;

constexpr double rate = 48000;

// A filter at the tests' rate.
class Filter : public ButterworthFilter<double>
{
public:
  Filter(int channels, Response response) : ButterworthFilter<double>(channels, response) { set_sample_rate(rate); }
};

// A glide of `samples` at that rate, in ms.
double glide_ms(int64_t samples)
{
  return static_cast<double>(samples) * 1000 / rate;
}

Signal sine(size_t length, double frequency, double amplitude = 1)
{
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    signal[i] = amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
  }
  return signal;
}

// A section's coefficients from the cookbook's formulas in sines and
// cosines, normalised by a0, and a direct form I run sample by sample; the
// filter designs with the tangent instead.
struct ReferenceSection
{
  std::array<double, 5> c{1, 0, 0, 0, 0}; // b0 b1 b2 a1 a2
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  static std::array<double, 5> design(Response response, double hz, double q)
  {
    const double w = 2 * std::numbers::pi * hz / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double cosine = std::cos(w);
    // With b1 twice as large as b0, the low-pass has gain 1 at frequency zero: its b sum to 2 * (1
    // - cos w) and so do its a, before dividing by a0. The minus sign in the high-pass's b1 makes
    // its b sum to 0 there.
    const double b0 = (response == Response::low_pass ? (1 - cosine) : (1 + cosine)) / 2;
    const double b1 = response == Response::low_pass ? 1 - cosine : -(1 + cosine);
    return {b0 / a0, b1 / a0, b0 / a0, -2 * cosine / a0, (1 - alpha) / a0};
  }

  // The coefficients come in with each sample while the history stays in the section, so a new
  // design takes effect between two samples without a reset. `k[3]` and `k[4]` hold a1 and a2 with
  // their own signs and are subtracted.
  double step(const std::array<double, 5>& k, double x)
  {
    const double y = k[0] * x + k[1] * x1 + k[2] * x2 - k[3] * y1 - k[4] * y2;
    // The older value is moved first; the other way round, both places would hold the new sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Butterworth as the filter should be, designed anew at every sample: the
// cutoff's logarithm and the first section's quality move in straight lines
// over the glide, and a section switched in or out fades between its input
// and its output; switched out, it passes its input. A filter that is not
// heard jumps to new settings.
class ReferenceFilter
{
public:
  explicit ReferenceFilter(Response response) : response(response) {}

  // To be called for each change, before the samples it applies to. The shape's glide restarts
  // only when cutoff or order changes, and the two fades run on clocks of their own, so switching
  // on or off does not disturb a glide under way.
  void set(double hz, int order, bool active, int64_t glide)
  {
    // Read before `target` is replaced below, because `shape()` interpolates towards it. A change
    // in the middle of a glide then continues from where the glide stands.
    const Shape now = shape();
    const bool heard = presence[0].value() > 0 || presence[0].moving();
    if (std::log(hz / rate) != target.position || order != target_order)
    {
      start = heard ? now : Shape{std::log(hz / rate), quality_of(order)};
      done = 0;
      // A length of 0 makes `shape()` return the target at once, which is the jump for a filter
      // that is not heard.
      length = heard ? glide : 0;
    }
    target = {std::log(hz / rate), quality_of(order)};
    target_order = order;
    presence[0].set(active ? 1 : 0, glide);
    // The second section is present only in an active filter of order 4. Going from 4 to 2 fades
    // it out while the first section's quality moves from 0.541 to 0.707.
    presence[1].set(active && order == 4 ? 1 : 0, glide);
  }

  Signal run(const Signal& input)
  {
    Signal output;
    for (double x : input)
    {
      // Counted before the shape is read, so the first sample of a glide has already moved one
      // step. With a glide of 480, the 480th sample has the target's settings.
      ++done;
      const Shape now = shape();
      // A straight line in the logarithm is a steady ratio in hertz: halfway from 100 to 2000 Hz
      // the cutoff is 447 Hz, not 1050.
      const auto first = ReferenceSection::design(response, std::exp(now.position) * rate, now.quality);
      // This section's quality stays at 1.307; only its cutoff glides, together with the first
      // section's.
      const auto second =
        ReferenceSection::design(response, std::exp(now.position) * rate, 1 / (2 * std::cos(3 * std::numbers::pi / 8)));
      const double a = presence[0].apply(sections[0], first, x);
      output.push_back(presence[1].apply(sections[1], second, a));
    }
    return output;
  }

private:
  struct Shape
  {
    double position;
    double quality;
  };

  struct Fade
  {
    double from = 0, to = 0;
    int64_t done = 0, length = 0;
    double value() const
    {
      return done >= length ? to : from + (to - from) * static_cast<double>(done) / static_cast<double>(length);
    }
    bool moving() const { return done < length; }
    void set(double target, int64_t glide)
    {
      if (target != to)
      {
        from = value();
        to = target;
        done = 0;
        length = glide;
      }
    }
    // A section switched out passes its input, through its history too,
    // and starts from there when switched in again.
    double apply(ReferenceSection& section, const std::array<double, 5>& k, double x)
    {
      ++done;
      if (value() == 0 && !moving())
      {
        return section.step({1, 0, 0, 0, 0}, x);
      }
      return x + value() * (section.step(k, x) - x);
    }
  };

  static double quality_of(int order)
  {
    return order == 2 ? 1 / std::sqrt(2.0) : 1 / (2 * std::cos(std::numbers::pi / 8));
  }

  Shape shape() const
  {
    if (done >= length)
    {
      return target;
    }
    const double f = static_cast<double>(done) / static_cast<double>(length);
    return {start.position + (target.position - start.position) * f,
            start.quality + (target.quality - start.quality) * f};
  }

  Response response;
  std::array<ReferenceSection, 2> sections;
  Shape target{std::log(0.1), 1 / std::sqrt(2.0)};
  int target_order = 2;
  // Copies `target`, so it must be declared after it: members are initialised in the order of
  // their declaration.
  Shape start = target;
  int64_t done = 0;
  int64_t length = 0;
  std::array<Fade, 2> presence;
};

struct Setting
{
  Response response;
  double hz;
  int order;
  bool active;
};

TEST(ButterworthFilter, SettledFiltersMatchTheReference)
{
  const std::vector<Setting> settings{
    {Response::high_pass, 10, 2, true}, {Response::high_pass, 100, 2, true}, {Response::high_pass, 8000, 4, true},
    {Response::low_pass, 20, 4, true},  {Response::low_pass, 1000, 2, true}, {Response::low_pass, 20000, 4, true},
  };
  const Signal input = noise(5000);
  for (const Setting& setting : settings)
  {
    SCOPED_TRACE(testing::Message() << setting.hz << " Hz, order " << setting.order);
    Filter filter(1, setting.response);
    filter.set_cutoff(setting.hz);
    filter.set_order(setting.order);
    filter.set_active(setting.active);
    filter.reset();
    ReferenceFilter reference(setting.response);
    reference.set(setting.hz, setting.order, setting.active, 1);
    reference.run({0.0});
    const Signal output = run_filter(filter, input, {1, 99, 512});
    const Signal expected = reference.run(input);
    for (size_t i = 0; i < input.size(); ++i)
    {
      ASSERT_NEAR(output[i], expected[i], 1e-9) << i;
    }
  }
}

// Pieces of noise, each after a change of setting, against the reference.
TEST(ButterworthFilter, MatchesTheReferenceThroughEveryKindOfChange)
{
  const std::vector<Setting> changes{
    {Response::high_pass, 100, 2, true}, {Response::high_pass, 2000, 2, true}, {Response::high_pass, 2000, 4, true},
    {Response::high_pass, 40, 4, true},  {Response::high_pass, 40, 4, false},  {Response::high_pass, 8000, 2, true},
  };
  for (const Response response : {Response::high_pass, Response::low_pass})
  {
    SCOPED_TRACE(response == Response::high_pass ? "high-pass" : "low-pass");
    constexpr int64_t glide = 480;
    Filter filter(1, response);
    filter.set_glide(glide_ms(glide));
    FilterRig rig(filter, 1);
    ReferenceFilter reference(response);
    unsigned seed = 1;
    for (const Setting& change : changes)
    {
      SCOPED_TRACE(change.hz);
      filter.set_cutoff(change.hz);
      filter.set_order(change.order);
      filter.set_active(change.active);
      reference.set(change.hz, change.order, change.active, glide);
      const Signal input = noise(2000, seed++);
      const Signal output = rig.run(input, {37});
      const Signal expected = reference.run(input);
      // The filter designs anew every few samples of a glide and moves in
      // straight lines in between, which the reference does not; across
      // five octaves in 10 ms that leaves it within -54 dB of it.
      for (size_t i = 0; i < input.size(); ++i)
      {
        ASSERT_NEAR(output[i], expected[i], 2e-3) << i;
      }
    }
  }
}

TEST(ButterworthFilter, AttenuatesByItsSlopeOutsideThePassband)
{
  struct Case
  {
    Response response;
    int order;
    double tone_hz;
    double gain_db;
  };
  // |H| = 1 / sqrt(1 + r^(2n)) for a cutoff of 1 kHz, with r the ratio of
  // the stopband tone to the cutoff after the bilinear transform's warping.
  const std::vector<Case> cases{
    {Response::high_pass, 2, 1000, -3.01}, {Response::high_pass, 2, 500, -12.32}, {Response::high_pass, 4, 1000, -3.01},
    {Response::high_pass, 4, 500, -24.14}, {Response::low_pass, 2, 1000, -3.01},  {Response::low_pass, 2, 2000, -12.37},
    {Response::low_pass, 4, 1000, -3.01},  {Response::low_pass, 4, 2000, -24.25},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.order << " " << c.tone_hz);
    Filter filter(1, c.response);
    filter.set_cutoff(1000);
    filter.set_order(c.order);
    filter.set_active(true);
    filter.reset();
    const Signal output = run_filter(filter, sine(48000, c.tone_hz));
    double peak = 0;
    for (size_t i = 24000; i < output.size(); ++i)
    {
      peak = std::max(peak, std::abs(output[i]));
    }
    EXPECT_NEAR(20 * std::log10(peak), c.gain_db, 0.1);
  }
}

TEST(ButterworthFilter, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const Signal input = noise(6000);
  const auto render = [&](const std::vector<int64_t>& sizes)
  {
    Filter filter(2, Response::high_pass);
    filter.set_glide(glide_ms(300));
    FilterRig rig(filter, 2);
    filter.set_cutoff(200);
    filter.set_active(true);
    auto first = rig.run({input, input}, sizes);
    // A change mid-signal glides across block boundaries.
    filter.set_order(4);
    filter.set_cutoff(3000);
    auto second = rig.run({input, input}, sizes);
    filter.set_active(false);
    auto third = rig.run({input, input}, sizes);
    Signal all = first[0];
    for (const auto* part : {&first[1], &second[0], &second[1], &third[0], &third[1]})
    {
      all.insert(all.end(), part->begin(), part->end());
    }
    return all;
  };
  ExpectTheSameForEverySplit(render, {6000});
}

TEST(ButterworthFilter, ChannelsGiveWhatEachWouldAlone)
{
  const Signal left = noise(5000);
  Signal right(left.rbegin(), left.rend());
  for (const int order : {2, 4})
  {
    SCOPED_TRACE(order);
    const auto make = [&](Filter& filter)
    {
      filter.set_cutoff(150);
      filter.set_order(order);
      filter.set_active(true);
      filter.reset();
    };
    Filter pair(2, Response::high_pass), alone(1, Response::high_pass), other(1, Response::high_pass);
    for (Filter* filter : {&pair, &alone, &other})
    {
      make(*filter);
    }
    const auto both = run_filter(pair, {left, right}, {1, 99, 512});
    EXPECT_EQ(both[0], run_filter(alone, left, {1, 99, 512}));
    EXPECT_EQ(both[1], run_filter(other, right, {1, 99, 512}));
  }
}

TEST(ButterworthFilter, AnInactiveFilterPassesItsInputUnchanged)
{
  const Signal input = noise(3000);
  Filter filter(1, Response::low_pass);
  filter.set_cutoff(500);
  EXPECT_EQ(run_filter(filter, input, {100}), input);

  // Switched off, it glides out, then passes the input bit for bit.
  Filter switched(1, Response::low_pass);
  switched.set_glide(glide_ms(200));
  FilterRig rig(switched, 1);
  switched.set_cutoff(500);
  switched.set_active(true);
  rig.run(input);
  switched.set_active(false);
  const Signal output = rig.run(input, {64});
  EXPECT_NE(Signal(output.begin(), output.begin() + 200), Signal(input.begin(), input.begin() + 200));
  EXPECT_EQ(Signal(output.begin() + 200, output.end()), Signal(input.begin() + 200, input.end()));
}

TEST(ButterworthFilter, ACutoffChangeGlidesInsteadOfStepping)
{
  // A 300 Hz tone through a high-pass that jumps from 20 Hz to 5 kHz: the
  // output fades out without ever changing faster from one sample to the
  // next than the tone itself does, where filters glided by straight lines
  // between their coefficients ring.
  const Signal input = sine(9600, 300);
  double tone_step = 0;
  for (size_t i = 1; i < input.size(); ++i)
  {
    tone_step = std::max(tone_step, std::abs(input[i] - input[i - 1]));
  }
  Filter filter(1, Response::high_pass);
  filter.set_glide(glide_ms(960));
  FilterRig rig(filter, 1);
  filter.set_cutoff(20);
  filter.set_active(true);
  const Signal before = rig.run(input);
  filter.set_cutoff(5000);
  const Signal after = rig.run(input);
  double largest = std::abs(after[0] - before.back());
  for (size_t i = 1; i < after.size(); ++i)
  {
    largest = std::max(largest, std::abs(after[i] - after[i - 1]));
  }
  EXPECT_LE(largest, 1.01 * tone_step);
  EXPECT_LT(std::abs(after.back()), 0.05);
}

TEST(ButterworthFilter, SilenceAfterASignalSettlesWithoutDenormals)
{
  for (const Response response : {Response::high_pass, Response::low_pass})
  {
    for (const int order : {2, 4})
    {
      Filter filter(1, response);
      filter.set_cutoff(response == Response::high_pass ? 8000 : 20);
      filter.set_order(order);
      filter.set_active(true);
      FilterRig rig(filter, 1);
      rig.run(noise(4800));
      const Signal silence = rig.run(Signal(480000, 0.0));
      EXPECT_FALSE(has_subnormal(silence));
      EXPECT_LT(std::abs(silence.back()), 1e-20);
    }
  }
}

TEST(ButterworthFilter, HugeFiniteInputsGiveFiniteOutputs)
{
  Filter filter(1, Response::high_pass);
  filter.set_cutoff(100);
  filter.set_order(4);
  filter.set_active(true);
  const Signal input{1.7e308, -1.7e308, 1.7e308, -1.7e308, 0.0, 0.5};
  for (const double y : run_filter(filter, input))
  {
    EXPECT_TRUE(std::isfinite(y));
  }
}

TEST(ButterworthFilter, SettingsOutOfRangeAreClampedAndNaNIsIgnored)
{
  // Each setting given gives the samples of the one it stands for, through
  // a cutoff change that glides after it.
  const double nan = std::nan("");
  const std::vector<SettingCase<Filter>> cases{
    {"NaN cutoff", [&](Filter& f) { f.set_cutoff(nan); }, [](Filter&) {}},
    {"cutoff above 0.45 of the rate", [](Filter& f) { f.set_cutoff(30000); },
     [](Filter& f) { f.set_cutoff(0.45 * rate); }},
    {"cutoff at half the rate", [](Filter& f) { f.set_cutoff(24000); }, [](Filter& f) { f.set_cutoff(0.45 * rate); }},
    {"cutoff 0", [](Filter& f) { f.set_cutoff(0); }, [](Filter& f) { f.set_cutoff(1e-6); }},
    {"negative cutoff", [](Filter& f) { f.set_cutoff(-5); }, [](Filter& f) { f.set_cutoff(0); }},
    {"order 3", [](Filter& f) { f.set_order(3); }, [](Filter& f) { f.set_order(4); }},
    {"order 1", [](Filter& f) { f.set_order(1); }, [](Filter& f) { f.set_order(2); }},
    {"NaN glide", [&](Filter& f) { f.set_glide(nan); }, [](Filter&) {}},
    {"no glide", [](Filter& f) { f.set_glide(0); }, [](Filter& f) { f.set_glide(glide_ms(1)); }},
    {"negative glide", [](Filter& f) { f.set_glide(-1); }, [](Filter& f) { f.set_glide(0); }},
    {"NaN rate", [&](Filter& f) { f.set_sample_rate(nan); }, [](Filter&) {}},
    {"rate 0", [](Filter& f) { f.set_sample_rate(0); }, [](Filter& f) { f.set_sample_rate(1); }},
  };
  const Signal input = noise(3000, 6);
  ExpectEachSettingTakenAsTheOneItStandsFor(cases,
                                            [&](const std::function<void(Filter&)>& setting)
                                            {
                                              Filter filter(1, Response::low_pass);
                                              FilterRig rig(filter, 1);
                                              filter.set_glide(glide_ms(100));
                                              filter.set_cutoff(1000);
                                              filter.set_active(true);
                                              filter.reset();
                                              setting(filter);
                                              const Signal before = rig.run(input, {64});
                                              filter.set_cutoff(3000);
                                              return std::vector<Signal>{before, rig.run(input, {64})};
                                            });
}

TEST(ButterworthFilter, TheCutoffKeepsItsHertzAtANewRate)
{
  // A 1 kHz low-pass moved to 96 kHz still takes 3 dB off a 1 kHz tone.
  Filter filter(1, Response::low_pass);
  filter.set_cutoff(1000);
  filter.set_active(true);
  filter.set_sample_rate(2 * rate);
  filter.reset();
  // At twice the rate the tests' 500 Hz is 1 kHz.
  const Signal output = run_filter(filter, sine(96000, 500));
  double peak = 0;
  for (size_t i = 48000; i < output.size(); ++i)
  {
    peak = std::max(peak, std::abs(output[i]));
  }
  EXPECT_NEAR(20 * std::log10(peak), -3.01, 0.1);
}
} // namespace
} // namespace Varo::Testing
