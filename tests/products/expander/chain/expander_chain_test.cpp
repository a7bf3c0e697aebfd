/*
 * Tests the filter chain and its coefficients without the plug-in around them. `render` feeds a
 * chain in repeating block sizes, and the results must agree exactly between code paths, with a
 * reference written as one loop, and between different splits. Each comparison starts from a new
 * chain, because the filters carry state from block to block. The remaining tests check levels and
 * coefficients against numbers worked out by hand.
 */
#include "products/expander/chain/expander_chain.h"
#include "products/expander/chain/expander_coefficients.h"
#include "support/block_splits.h"
#include "support/code_paths.h"
#include "support/reference_expander.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace Varo::Testing
{
namespace
{
using Signal = std::vector<double>;

// Bursts of tone over a quiet noise floor: opens and closes the expander.
Signal bursts(size_t length, double rate)
{
  // The fixed seed gives the same noise on each call, so separate renders can be compared.
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.003);
  Signal signal(length);
  for (size_t i = 0; i < length; ++i)
  {
    const double t = static_cast<double>(i) / rate;
    // The tone sounds for the first 0.1 s of each quarter second, at 48000 Hz for 4800 of every
    // 12000 samples. In between only noise near -50 dB is left.
    const double envelope = std::fmod(t, 0.25) < 0.1 ? 0.5 : 0.0;
    signal[i] = envelope * std::sin(2 * std::numbers::pi * 440 * t) + noise(random);
  }
  return signal;
}

// Cycles through `block_sizes` until the input is used up and shortens the last block to fit. A
// size of 0 makes an empty call, but at least one size must be positive or the loop would not end.
Signal render(ExpanderChain& chain, const Signal& input, std::vector<int64_t> block_sizes)
{
  Signal output(input.size());
  size_t done = 0;
  for (size_t block = 0; done < input.size(); ++block)
  {
    const auto size =
      std::min<size_t>(static_cast<size_t>(block_sizes[block % block_sizes.size()]), input.size() - done);
    chain.process(input.data() + done, output.data() + done, static_cast<int64_t>(size));
    done += size;
  }
  return output;
}

// Threshold -30 dB, between the tone and the noise of `bursts`, so the expander has to both open
// and close.
const ExpanderSettings gate{48000, 2, 50, -30, 4, -2};

TEST(ExpanderChain, EveryCodePathGivesTheBaselineBits)
{
  const ExpanderSettings steep{48000, 0.5, 200, -50, 8, -4};
  for (const ExpanderSettings& settings : {ExpanderSettings{}, gate, steep})
  {
    SCOPED_TRACE(settings.slope);
    const Signal input = bursts(20000, settings.sample_rate);
    ExpectTheBaselineBitsOnEveryPath(
      [&]
      {
        ExpanderChain chain;
        chain.apply(settings);
        // Reserves the largest block used below. Sizes 31 and 1 leave samples over for code that
        // works on several at a time.
        chain.reserve(512);
        return render(chain, input, {512, 31, 1, 200});
      });
  }
}

TEST(ExpanderChain, MatchesTheArithmeticWrittenAsOneLoop)
{
  for (const ExpanderSettings& settings : {ExpanderSettings{}, gate})
  {
    SCOPED_TRACE(settings.sample_rate);
    const Signal input = bursts(20000, settings.sample_rate);
    ExpanderChain chain;
    chain.apply(settings);
    ReferenceExpander reference(settings);
    Signal expected(input.size());
    reference.process(input.data(), expected.data(), static_cast<int64_t>(input.size()));

    // Exact equality, so regrouping a sum or product in the chain, harmless on paper, can fail
    // here.
    EXPECT_EQ(render(chain, input, {512}), expected);
  }
}

TEST(ExpanderChain, OutputDoesNotDependOnHowTheSignalIsSplitIntoBlocks)
{
  const Signal input = bursts(30000, gate.sample_rate);
  const auto split = [&](const BlockSizes& sizes)
  {
    ExpanderChain chain;
    chain.apply(gate);
    return render(chain, input, sizes);
  };
  // The last split includes an empty block, which must leave the filter state as it was.
  ExpectTheSameForEverySplit(split, {30000}, {{64}, {512}, {1, 7, 300, 4096, 0, 33}});
}

TEST(ExpanderChain, PassesLoudSignalsAndAttenuatesQuietOnes)
{
  const auto level_db = [](const Signal& signal, size_t from)
  {
    double sum = 0;
    for (size_t i = from; i < signal.size(); ++i)
    {
      sum += signal[i] * signal[i];
    }
    return 10 * std::log10(sum / static_cast<double>(signal.size() - from));
  };
  for (double amplitude : {0.5, 0.005})
  {
    Signal tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
    {
      tone[i] = amplitude * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(i) / 48000);
    }
    ExpanderChain chain;
    chain.apply(gate);
    // Leaves out the first half second so that the attack and release have settled. The louder
    // tone has an RMS level near -9 dB, well above the -30 dB threshold, and must pass unchanged.
    const double change = level_db(render(chain, tone, {512}), 24000) - level_db(tone, 24000);
    if (amplitude > 0.1)
    {
      EXPECT_NEAR(change, 0.0, 0.1);
    }
    else
    {
      // A tone 19 dB under the threshold at slope 4 loses about 57 dB.
      EXPECT_LT(change, -50.0);
    }
  }
}
// Smoothing follows exp(-1 / samples): 10 ms at 44100 Hz is 441 samples, giving 0.997735. The
// detector uses a fixed 1 ms. The threshold becomes a power ratio, so -60 dB is 1e-6, and the
// softness is a power of ten, so -2 is 0.01.
TEST(ExpanderCoefficients, PlainSettingsBecomeTheFiltersValues)
{
  EXPECT_NEAR(detector_memory(44100), 0.977579, 5e-7);
  EXPECT_NEAR(detector_memory(48000), 0.979382, 5e-7);
  EXPECT_NEAR(smoothing_weight(10, 44100), 0.997735, 5e-7);
  EXPECT_NEAR(smoothing_weight(100, 44100), 0.999773, 5e-7);
  EXPECT_EQ(smoothing_weight(1, 44100), detector_memory(44100));
  EXPECT_NEAR(threshold_factor(-60), 1e-6, 1e-20);
  EXPECT_EQ(threshold_factor(0), 1.0);
  EXPECT_NEAR(softness_factor(-2), 0.01, 1e-17);
  EXPECT_EQ(softness_factor(0), 1.0);
}

// At 1 Hz a time of 1 ms is a thousandth of a sample: no smoothing at all.
TEST(ExpanderCoefficients, TimesFarBelowTheSamplingPeriodMeanNoSmoothing)
{
  // exp(-1000) is too small for a double and would be 0; the weight stops at the smallest normal
  // number instead.
  EXPECT_EQ(smoothing_weight(1, 1), std::numeric_limits<double>::min());
  ExpanderChain chain;
  EXPECT_NO_THROW(chain.apply({1, 1, 1, 0, 2, -2}));
}
} // namespace
} // namespace Varo::Testing
