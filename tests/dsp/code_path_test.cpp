/*
 * Compares code paths with one another rather than with known answers: kernels and filters are
 * wrapped in functions that return their samples, and ExpectTheBaselineBitsOnEveryPath takes such
 * a function. The signals come from generators with fixed seeds, so repeated runs see the same
 * input. Two tests concern the choice of path itself, which lives outside the tests and has to be
 * found unchanged afterwards.
 */
#include "dsp/decibels.h"
#include "dsp/exp10.h"
#include "dsp/filter_fixtures.h"
#include "dsp/gain_expander_filter.h"
#include "dsp/gain_table_math.h"
#include "dsp/level_detector_filter.h"
#include "support/code_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace Varo::Testing
{
namespace
{
using Samples = std::vector<double>;

// `count` values spread evenly in their exponent over [10^low, 10^high],
// with `sign`.
Samples spread(double low, double high, double sign, size_t count, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> exponent(low, high);
  Samples values(count);
  for (double& value : values)
  {
    // The exponent is uniform, not the value: over [-12, 2] as many samples are expected between
    // 1e-12 and 1e-11 as between 10 and 100, where a uniform value would seldom fall below 1.
    value = sign * std::pow(10.0, exponent(random));
  }
  return values;
}

Samples uniform(double low, double high, size_t count, unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(low, high);
  Samples values(count);
  for (double& v : values)
  {
    v = value(random);
  }
  return values;
}

TEST(CodePath, BaselineRunsEverywhereAndTheChoiceStaysAsSet)
{
  EXPECT_TRUE(code_path_runs(CodePath::baseline));
  // Kept before the loop below, since going through the paths changes the choice and the last
  // check needs the one in force at the start.
  const CodePath chosen = code_path();
  for (const auto& [path, taken] : OnEveryCodePath([] { return code_path(); }))
  {
    EXPECT_EQ(taken, path) << CodePathName(path);
  }
  EXPECT_EQ(code_path(), chosen);
}

// The choice made as the library loaded, which every test leaves in force:
// ctest runs this once more with VARO_CODE_PATH=baseline.
TEST(CodePath, TheChoiceAtLoadIsTheWidestPathUnlessTheEnvironmentAsksForBaseline)
{
  const char* asked = std::getenv("VARO_CODE_PATH");
  // getenv gives null for an unset variable, and a std::string must not be built from null, so the
  // null check comes first. Any value other than baseline counts as not asking.
  const bool baseline_asked = asked != nullptr && std::string(asked) == "baseline";
  EXPECT_EQ(code_path(), !baseline_asked && code_path_runs(CodePath::avx2) ? CodePath::avx2 : CodePath::baseline);
}

// Each kernel over signals of the kinds it is given, with lengths that
// leave every remainder of a vector's width.
TEST(CodePath, EveryKernelGivesTheBaselineBitsOnEveryPath)
{
  struct Kernel
  {
    const char* name;
    std::function<Samples(const Samples&)> run;
  };
  const std::vector<Kernel> kernels = {
    {"power_to_decibels",
     [](const Samples& in)
     {
       Samples out(in.size());
       power_to_decibels(in.data(), in.size(), out.data());
       return out;
     }},
    {"decibels_to_gains",
     [](const Samples& in)
     {
       Samples out(in.size());
       decibels_to_gains(in.data(), in.size(), out.data());
       return out;
     }},
    {"exp10_in_place",
     [](const Samples& in)
     {
       Samples out = in;
       exp10_in_place(out.data(), out.size());
       return out;
     }},
    {"compute_knee_terms",
     [](const Samples& in)
     {
       Samples out(in.size());
       compute_knee_terms(in.data(), 0.01, out.data(), in.size());
       return out;
     }},
    {"compute_gains",
     [](const Samples& in)
     {
       Samples out(in.size());
       compute_gains(in.data(), 3, out.data(), in.size());
       return out;
     }},
  };
  struct Signal
  {
    const char* name;
    Samples samples;
  };
  // An AVX2 vector holds four doubles: 1027 samples leave 3 over, 1029 leave 1 and the ten edges
  // leave 2, while the three knee terms do not fill a single vector.
  const std::vector<Signal> signals = {
    {"powers", spread(-300, 300, 1, 1027, 1)},
    {"powers near one", uniform(0.5, 2, 1029, 2)},
    {"decibels", uniform(-2000, 2000, 1031, 3)},
    {"exponents", uniform(-300, 300, 1033, 4)},
    {"knee terms", uniform(-10, 0, 3, 5)},
    {"edges",
     {1.0, 0.5, 2.0, std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), 1e-20, 0.0, -0.0, 1e300,
      -1e300}},
  };
  for (const Kernel& kernel : kernels)
  {
    for (const Signal& signal : signals)
    {
      SCOPED_TRACE(std::string(kernel.name) + " of " + signal.name);
      ExpectTheBaselineBitsOnEveryPath([&] { return kernel.run(signal.samples); });
    }
  }
}
// The filters with loops of their own on each path, over inputs that reach
// the ends of what they handle: positions outside the gain table and NaN,
// silence, huge samples, and lengths that leave every remainder.
TEST(CodePath, FiltersGiveTheBaselineBitsOnEveryPath)
{
  // 2147483648.0 / 1024 times 1024 is 2^31, one more than a 32-bit signed integer can hold.
  Samples edges = {0.0,
                   -0.0,
                   1.0 / 1024,
                   63.99,
                   64.0,
                   64.01,
                   -1e-3,
                   -1.0,
                   -2.0,
                   1e300,
                   -1e300,
                   2147483648.0 / 1024,
                   1e-20,
                   std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()};
  Samples input = spread(-12, 2, 1, 2001, 6);
  input.insert(input.end(), edges.begin(), edges.end());
  Samples audio = uniform(-1, 1, 3001, 7);
  audio.insert(audio.end(), edges.begin(), edges.end());
  // The silence comes after the NaN and the infinities, so the levels that follow them are
  // compared for 500 samples more.
  audio.insert(audio.end(), 500, 0.0);
  struct Case
  {
    const char* name;
    std::function<Samples()> run;
  };
  const std::vector<Case> cases = {
    {"gain expander",
     [&]
     {
       // Built inside the function, so each call starts from a fresh filter and no state passes
       // from one path to the next.
       GainExpanderFilter<double> filter(1);
       filter.set_threshold(0.01);
       filter.set_slope(3);
       filter.set_softness(0.1);
       return run_filter(filter, input);
     }},
    {"RMS detector with a crest allowance, whole and split",
     [&]
     {
       Samples levels;
       // The 3517 samples fit in one block of 4096; the other list gives blocks of 7, 1 and 3,
       // then 64 until 50 remain. Both results are joined, so one comparison covers them.
       for (const std::vector<int64_t>& blocks : {std::vector<int64_t>{4096}, {7, 1, 3, 64}})
       {
         LevelDetectorFilter<double> filter(1);
         filter.set_sample_rate(48000);
         filter.set_time_constant(3);
         filter.set_crest_allowance(12);
         const Samples part = run_filter(filter, audio, blocks);
         levels.insert(levels.end(), part.begin(), part.end());
       }
       return levels;
     }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ExpectTheBaselineBitsOnEveryPath(c.run);
  }
}
} // namespace
} // namespace Varo::Testing
