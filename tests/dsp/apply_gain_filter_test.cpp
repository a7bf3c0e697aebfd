/*
 * Checks that ApplyGainFilter multiplies two inputs sample by sample in either order, takes a
 * separate pair of input ports for each channel, and gives the same output however the signal is
 * cut into blocks.
 */
#include "dsp/apply_gain_filter.h"
#include "dsp/filter_fixtures.h"

#include <gtest/gtest.h>

namespace Varo::Testing
{
namespace
{
TEST(ApplyGainFilter, MultipliesGainBySignal)
{
  ApplyGainFilter<double> filter(1);
  const Signal gain = {0.0, 1.0, 0.5, 0.5};
  const Signal signal = {0.7, -0.3, -0.8, 2.0};
  EXPECT_EQ(run_filter(filter, {gain, signal}, {4}).front(), (Signal{0.0, -0.3, -0.4, 1.0}));
  EXPECT_EQ(run_filter(filter, {signal, gain}, {4}).front(), (Signal{0.0, -0.3, -0.4, 1.0}));
}

TEST(ApplyGainFilter, ChannelsUseTheirOwnPairOfInputs)
{
  ApplyGainFilter<double> filter(2);
  EXPECT_EQ(filter.get_input_port_count(), 4);
  // Ports 0 and 1 feed channel 0, ports 2 and 3 channel 1: 2 * 3 = 6 and 5 * 7 = 35.
  const auto outputs = run_filter(filter, {Signal{2.0}, Signal{3.0}, Signal{5.0}, Signal{7.0}}, {1});
  EXPECT_EQ(outputs, (std::vector<Signal>{{6.0}, {35.0}}));
}

TEST(ApplyGainFilter, ResultDoesNotDependOnBlockSizes)
{
  Signal gain, signal;
  for (int i = 0; i < 15; ++i)
  {
    gain.push_back(0.1 * i);
    signal.push_back(1.0 - 0.07 * i);
  }
  ApplyGainFilter<double> whole(1);
  ApplyGainFilter<double> split(1);
  EXPECT_EQ(run_filter(whole, {gain, signal}, {15}), run_filter(split, {gain, signal}, {1, 3, 4, 7}));
}
} // namespace
} // namespace Varo::Testing
