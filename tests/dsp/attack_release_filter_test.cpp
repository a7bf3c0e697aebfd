/*
 * Checks a smoother whose output is (1 - w) * input + w * previous output, with w the release
 * weight when the input is below the previous output and the attack weight otherwise. Short
 * signals are compared with values worked out by hand, longer ones with reference(), a plain loop
 * over the same formula. The comparisons with reference() are exact, so a change to the filter
 * that only alters rounding can fail them. The previous output has to survive from one block to
 * the next, which the uneven block sizes test.
 */
#include "dsp/attack_release_filter.h"
#include "dsp/filter_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>

namespace Varo::Testing
{
namespace
{
// The one-pole formula with a branch, in the written order of operations:
// the fresh part, the kept part, then their sum.
Signal reference(const Signal& input, double attack, double release)
{
  Signal expected;
  double previous = 0;
  for (double x : input)
  {
    // The comparison is strict, so equal values take the attack weight, and so does NaN, for which
    // > is false.
    const double w = previous > x ? release : attack;
    const double fresh = (1 - w) * x;
    const double kept = w * previous;
    previous = fresh + kept;
    expected.push_back(previous);
  }
  return expected;
}

TEST(AttackReleaseFilter, RisesWithAttackAndFallsWithRelease)
{
  AttackReleaseFilter<double> filter(1);
  filter.set_attack(0.5);
  filter.set_release(0.9);
  // Rising: 0.5 * 1 = 0.5, then 0.5 * 1 + 0.5 * 0.5 = 0.75. Falling to 0 leaves only the kept
  // part: 0.9 * 0.75 = 0.675, then 0.9 * 0.675 = 0.6075.
  const Signal output = run_filter(filter, {1, 1, 0, 0});
  EXPECT_EQ(output[0], 0.5);
  EXPECT_EQ(output[1], 0.75);
  EXPECT_DOUBLE_EQ(output[2], 0.675);
  EXPECT_DOUBLE_EQ(output[3], 0.6075);
}

TEST(AttackReleaseFilter, EqualOrUnorderedInputSelectsAttack)
{
  AttackReleaseFilter<double> filter(1);
  filter.set_attack(0.5);
  filter.set_release(1.0); // would hold the output if chosen
  const Signal output = run_filter(filter, {1.0, 0.5, 0.5});
  EXPECT_EQ(output, (Signal{0.5, 0.5, 0.5}));

  AttackReleaseFilter<double> holding(1);
  holding.set_attack(1.0);
  holding.set_release(0.5);
  // A fresh weight of 1 - 1 = 0 does not hide the NaN, since 0 * NaN is NaN.
  EXPECT_TRUE(std::isnan(run_filter(holding, {std::nan("")})[0]));
}

TEST(AttackReleaseFilter, FreshWeightsHoldZero)
{
  AttackReleaseFilter<double> filter(1);
  // From 0, the input 1.0 selects attack and -3.0 release; the output stays 0 only if both weights
  // start at 1.
  EXPECT_EQ(run_filter(filter, {1.0, -3.0, 7.0}), Signal(3, 0.0));
}

TEST(AttackReleaseFilter, FollowsTheWrittenOrderOfOperations)
{
  const double attack = 0.997735, release = 0.999773;
  const Signal input = {0.7, 0.2, 0.9, 0.1};
  AttackReleaseFilter<double> filter(1);
  filter.set_attack(attack);
  filter.set_release(release);
  EXPECT_EQ(run_filter(filter, input, {1, 3}), reference(input, attack, release));
}

// The formula with a branch, as the smoother first computed it: the
// filter must give the same bits over a signal that changes direction at
// random, repeats values and spans many magnitudes.
TEST(AttackReleaseFilter, MatchesTheBranchingFormulaOverARandomSignal)
{
  std::mt19937 random(11);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> magnitude(-30, 0);
  Signal input(20000);
  for (size_t i = 0; i < input.size(); ++i)
  {
    input[i] = i % 97 == 0 && i > 0 ? input[i - 1] : uniform(random) * std::ldexp(1.0, magnitude(random));
  }
  const std::pair<double, double> weights[] = {{0.997735, 0.999773}, {0.5, 0.9}, {0.9, 0.5}, {1e-3, 1 - 1e-12}};
  for (const auto& [attack, release] : weights)
  {
    AttackReleaseFilter<double> filter(1);
    filter.set_attack(attack);
    filter.set_release(release);
    EXPECT_EQ(run_filter(filter, input, {1000, 3, 997, 18000}), reference(input, attack, release))
      << attack << " " << release;
  }
}

TEST(AttackReleaseFilter, ResultDoesNotDependOnBlockSizes)
{
  Signal input;
  for (int i = 0; i < 300; ++i)
  {
    input.push_back(std::sin(i * 0.1) * std::sin(i * 0.013));
  }
  AttackReleaseFilter<double> whole(1);
  AttackReleaseFilter<double> split(1);
  for (AttackReleaseFilter<double>* filter : {&whole, &split})
  {
    filter->set_attack(0.9);
    filter->set_release(0.99);
  }
  EXPECT_EQ(run_filter(whole, input, {300}), run_filter(split, input, {7, 1, 64, 13}));
}

TEST(AttackReleaseFilter, NonPositiveWeightsAreRefusedAndKept)
{
  AttackReleaseFilter<double> filter(1);
  filter.set_attack(0.5);
  filter.set_release(0.5);
  EXPECT_EQ(message_of<std::out_of_range>([&] { filter.set_attack(0.0); }),
            "Attack factor must be strictly positive value");
  EXPECT_EQ(message_of<std::out_of_range>([&] { filter.set_release(-1.0); }),
            "Release factor must be strictly positive value");
  // Had the refused attack of 0.0 been stored, the output would be the input itself, 1.0.
  EXPECT_EQ(run_filter(filter, {1.0}), Signal{0.5});

  // There is no upper limit at 1: a release of 1.5 is accepted, and an exception here would fail
  // the test.
  filter.set_attack(1e-9);
  filter.set_release(1.5);
}
} // namespace
} // namespace Varo::Testing
