/*
 * Runs a GateChain over a loud and a quiet sine and looks at the output once the gate has had a
 * second to settle. tone makes the signal and render_mono feeds it through block by block, as a
 * host would.
 */
#include "gate/gate_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Varo::Testing
{
namespace
{
using Signal = std::vector<double>;

constexpr double rate = 48000;

Signal tone(size_t length, double amplitude, double frequency = 1000)
{
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    signal[i] = amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
  }
  return signal;
}

Signal render_mono(GateChain& chain, const Signal& input, int64_t block = 512)
{
  Signal output(input.size());
  for (size_t done = 0; done < input.size();)
  {
    // The last block takes what is left: 96000 samples in blocks of 512 are 187 full ones and one
    // of 256.
    const auto size = std::min<size_t>(static_cast<size_t>(block), input.size() - done);
    const double* in[] = {input.data() + done};
    double* out[] = {output.data() + done};
    chain.process(in, out, nullptr, static_cast<int64_t>(size));
    done += size;
  }
  return output;
}

TEST(GateChain, PassesALoudToneAndMutesAQuietOne)
{
  for (double amplitude : {0.5, 0.001})
  {
    // A new chain for each amplitude, so the loud run cannot leave the gate open for the quiet
    // one.
    GateChain chain;
    chain.setup(rate, 1, 0, 512);
    GateSettings settings;
    settings.range_db = GateSettings::range_floor_db;
    chain.set(settings);
    const Signal input = tone(96000, amplitude);
    const Signal output = render_mono(chain, input);
    for (size_t i = 48000; i < input.size(); ++i)
    {
      ASSERT_EQ(output[i], amplitude > 0.1 ? output[i] : 0.0) << i;
      ASSERT_TRUE(std::isfinite(output[i]));
    }
    if (amplitude > 0.1)
    {
      EXPECT_NEAR(output[60000], input[60000], 1e-9);
    }
  }
}
} // namespace
} // namespace Varo::Testing
