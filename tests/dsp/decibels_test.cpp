/*
 * Compares the two block conversions with the C library's log10 and pow, over random and evenly
 * stepped inputs plus a few hand-picked ones.
 */
#include "dsp/decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace Varo::Testing
{
namespace
{
TEST(Decibels, PowersToDecibelsAgreeWithTheCLibrary)
{
  std::mt19937 random(1);
  std::uniform_real_distribution<double> exponent(-300, 300);
  std::vector<double> powers{1.0,
                             2.0,
                             0.5,
                             1e-20,
                             1e300,
                             std::sqrt(0.5),
                             std::sqrt(2.0),
                             0.7071067811865476,
                             std::nextafter(1.0, 0.0),
                             2.2250738585072014e-308};
  for (int i = 0; i < 100000; ++i)
  {
    powers.push_back(std::pow(10.0, exponent(random)));
  }
  std::vector<double> decibels(powers.size());
  power_to_decibels(powers.data(), powers.size(), decibels.data());
  for (size_t i = 0; i < powers.size(); ++i)
  {
    ASSERT_NEAR(decibels[i], 10 * std::log10(powers[i]), 1e-11) << powers[i];
  }
}

TEST(Decibels, DecibelsToGainsAgreeWithTheCLibrary)
{
  std::vector<double> decibels;
  for (double db = -2000; db <= 2000; db += 0.037)
  {
    decibels.push_back(db);
  }
  // Steps of 0.037 from -2000 do not land on zero, so it is added at the end, where gains.back()
  // can be checked for exactly 1.
  decibels.push_back(0.0);
  std::vector<double> gains(decibels.size());
  decibels_to_gains(decibels.data(), decibels.size(), gains.data());
  for (size_t i = 0; i < decibels.size(); ++i)
  {
    const double expected = std::pow(10.0, decibels[i] / 20);
    // The bound scales with the expected gain, since gains run from 1e-100 at -2000 dB to about
    // 1e100 at 2000 dB and no fixed bound would fit both.
    ASSERT_NEAR(gains[i], expected, 1e-13 * expected) << decibels[i];
  }
  EXPECT_EQ(gains.back(), 1.0);
  // In place too.
  decibels_to_gains(decibels.data(), decibels.size(), decibels.data());
  EXPECT_EQ(decibels, gains);
}
} // namespace
} // namespace Varo::Testing
