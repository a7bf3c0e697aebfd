/*
 * Checks a filter that takes a gain in decibels and a signal for each channel and returns their
 * product. Inputs come in pairs, gain before signal, and run_filter passes them through in blocks
 * of the given size. Gains at or below the mute level must give exact zeros, and neither a settled
 * gain nor linked channels may alter a result.
 */
#include "dsp/apply_decibel_gain_filter.h"
#include "dsp/filter_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Varo::Testing
{
namespace
{
TEST(ApplyDecibelGainFilter, MultipliesBySignalByTheGainInDecibels)
{
  ApplyDecibelGainFilter<double> filter(1);
  Signal gains, signal;
  for (int i = 0; i < 1000; ++i)
  {
    // Runs from -120 to 9.87 dB, so both cuts and boosts are covered.
    gains.push_back(-120 + 0.13 * i);
    signal.push_back(std::sin(i * 0.1));
  }
  const Signal output = run_filter(filter, {gains, signal}, {100}).front();
  for (size_t i = 0; i < gains.size(); ++i)
  {
    // The tolerance scales with the output, since a fixed one would hide errors at -120 dB, where
    // the factor is a millionth.
    ASSERT_NEAR(output[i], signal[i] * std::pow(10.0, gains[i] / 20), 1e-13 * std::abs(output[i])) << i;
  }
}

TEST(ApplyDecibelGainFilter, GainsAtOrBelowTheMuteLevelGiveExactZeros)
{
  ApplyDecibelGainFilter<double> filter(1);
  filter.set_mute_level(-100);
  const Signal gains{-100.0, -101.0, -99.99, -400.0, 0.0};
  const Signal signal{0.5, -0.5, 1.0, 1.0, -0.25};
  const Signal output = run_filter(filter, {gains, signal}, {5}).front();
  EXPECT_EQ(output[0], 0.0);
  EXPECT_EQ(output[1], 0.0);
  // -99.99 lies just above the mute level of -100, so its sample still comes through, however
  // small.
  EXPECT_GT(output[2], 0.0);
  EXPECT_EQ(output[3], 0.0);
  EXPECT_EQ(output[4], -0.25);
  // A block with one settled gain takes the same values.
  for (const double gain : {-100.0, -6.0})
  {
    ApplyDecibelGainFilter<double> settled(1);
    settled.set_mute_level(-100);
    const Signal steady(4, gain);
    // The last gain differs, so this block is not settled. Only the three samples before it are
    // compared, as their gains match those of the steady block.
    const Signal varied{gain, gain, gain, gain + 1};
    const Signal a = run_filter(settled, {steady, signal}, {4}).front();
    ApplyDecibelGainFilter<double> mixed(1);
    mixed.set_mute_level(-100);
    const Signal b = run_filter(mixed, {varied, signal}, {4}).front();
    EXPECT_EQ(Signal(a.begin(), a.begin() + 3), Signal(b.begin(), b.begin() + 3));
  }
}

TEST(ApplyDecibelGainFilter, ChannelsUseTheirOwnPairOfInputs)
{
  ApplyDecibelGainFilter<double> filter(2);
  const auto outputs = run_filter(filter, {Signal{-20.0}, Signal{3.0}, Signal{0.0}, Signal{5.0}}, {1});
  // -20 dB is a factor of 0.1, so 3.0 becomes 0.3; the second channel has 0 dB and keeps its 5.0
  // exactly.
  EXPECT_NEAR(outputs[0][0], 0.3, 1e-15);
  EXPECT_EQ(outputs[1][0], 5.0);
}

TEST(ApplyDecibelGainFilter, ANaNMuteLevelIsIgnored)
{
  ApplyDecibelGainFilter<double> filter(1);
  filter.set_mute_level(-100);
  EXPECT_NO_THROW(filter.set_mute_level(std::nan("")));
  const Signal output = run_filter(filter, {Signal{-100.0, -99.0}, Signal{1.0, 1.0}}, {2}).front();
  // The level of -100 set before still mutes, while -99 dB passes.
  EXPECT_EQ(output[0], 0.0);
  EXPECT_NEAR(output[1], std::pow(10.0, -99.0 / 20), 1e-18);
}

TEST(ApplyDecibelGainFilter, LinkedChannelsGiveWhatEachWouldAlone)
{
  Signal gains, other, left, right;
  for (int i = 0; i < 1000; ++i)
  {
    // Rises from -120 to -20.2 dB, passing the mute level near sample 100, and then stays at -6.
    // The other channel shares these gains for three blocks of 100 and then holds -3, so blocks
    // with equal and with different gains both occur.
    gains.push_back(i < 500 ? -120 + 0.2 * i : -6.0);
    other.push_back(i < 300 ? gains.back() : -3.0);
    left.push_back(std::sin(i * 0.1));
    right.push_back(std::cos(i * 0.07));
  }
  ApplyDecibelGainFilter<double> pair(2), one(1);
  pair.set_mute_level(-100);
  one.set_mute_level(-100);
  const auto outputs = run_filter(pair, {gains, left, other, right}, {100});
  EXPECT_EQ(outputs[0], run_filter(one, {gains, left}, {100}).front());
  // A new filter, so that the second channel also starts without the history of an earlier run.
  ApplyDecibelGainFilter<double> another(1);
  another.set_mute_level(-100);
  EXPECT_EQ(outputs[1], run_filter(another, {other, right}, {100}).front());
}

} // namespace
} // namespace Varo::Testing
