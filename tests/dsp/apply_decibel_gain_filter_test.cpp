/*
 * Tests a filter that scales a signal by a gain given in decibels per sample. Inputs come in
 * pairs, gains before signal, and run_filter returns one output per channel.
 */
#include "dsp/apply_decibel_gain_filter.h"
#include "filter_fixtures.h"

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
    // The gains climb from -120 dB to 9.87 dB, covering both attenuation and boost.
    gains.push_back(-120 + 0.13 * i);
    signal.push_back(std::sin(i * 0.1));
  }
  const Signal output = run_filter(filter, {gains, signal}, {100}).front();
  for (size_t i = 0; i < gains.size(); ++i)
  {
    // The tolerance is relative to the output, so where the signal is zero, as at i = 0, the
    // result must be exactly zero.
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
  EXPECT_GT(output[2], 0.0);
  EXPECT_EQ(output[3], 0.0);
  EXPECT_EQ(output[4], -0.25);
  // A block with one settled gain takes the same values.
  for (const double gain : {-100.0, -6.0})
  {
    ApplyDecibelGainFilter<double> settled(1);
    settled.set_mute_level(-100);
    const Signal steady(4, gain);
    // The differing last gain stops this block from being constant, which is why only the first
    // three results are compared.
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
  // Channel 0 computes 3.0 at -20 dB, which is 0.3, and channel 1 passes 5.0 at 0 dB.
  const auto outputs = run_filter(filter, {Signal{-20.0}, Signal{3.0}, Signal{0.0}, Signal{5.0}}, {1});
  EXPECT_NEAR(outputs[0][0], 0.3, 1e-15);
  EXPECT_EQ(outputs[1][0], 5.0);
  EXPECT_EQ(message_of<std::out_of_range>([&] { filter.set_mute_level(std::nan("")); }),
            "Mute level must be a level");
}
} // namespace
} // namespace Varo::Testing
