/*
 * Runs the conversions between a host's buffers and the plug-in's on each code path and demands
 * the same bits from all of them. HostSamples builds repeatable input, and one lambda packs the
 * output of each conversion and both guard answers into a single vector, so that one comparison
 * covers them all.
 */
#include "plugin/binding/block_conversion.h"
#include "plugin/binding/sample_guard.h"
#include "support/code_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace Varo::Testing
{
namespace
{
// Samples a host may hand over: ordinary ones, the guard's limits and just
// beyond, subnormals, NaN and the infinities, at every place in a vector
// and with lengths that leave every remainder.
std::vector<double> HostSamples(size_t length, unsigned seed)
{
  // The seed is fixed by the caller, so a failure comes back with the same samples.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  const std::vector<double> edges = {sample_limit,
                                     -sample_limit,
                                     std::nextafter(sample_limit, INFINITY),
                                     1e300,
                                     std::numeric_limits<double>::denorm_min(),
                                     -1e-310,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     0.0,
                                     -0.0};
  std::vector<double> samples(length);
  for (size_t i = 0; i < length; ++i)
  {
    // The twelve edge values recur every 97 samples once past index 100: index 101 gets edges[4],
    // index 108 the last one, index 194 the first. As 97 is one more than a multiple of 8, each
    // round moves them one place on within a vector.
    samples[i] = i % 97 < edges.size() && i > 100 ? edges[i % 97] : uniform(random);
  }
  return samples;
}

// Every conversion at the host's side of a block, on each code path: the
// samples and answers bit for bit as on baseline.
TEST(BlockConversion, EveryCodePathGivesTheBaselineBits)
{
  for (const size_t length : {size_t{1}, size_t{7}, size_t{64}, size_t{1001}})
  {
    for (const bool with_edges : {false, true})
    {
      SCOPED_TRACE(testing::Message() << length << (with_edges ? " with edges" : ""));
      // With 200 more samples even length 1 reaches index 200, far enough for each edge value to
      // appear.
      std::vector<double> samples = HostSamples(length + (with_edges ? 200 : 0), 3);
      if (!with_edges)
      {
        samples.resize(length);
      }
      const std::vector<float> floats(samples.begin(), samples.end());
      const auto count = static_cast<int32_t>(samples.size());
      ExpectTheBaselineBitsOnEveryPath(
        [&]
        {
          // The buffers are new in each run, so no path can pass on what an earlier one left
          // behind.
          std::vector<double> widened(samples.size());
          const bool widened_guarded = WidenAndCheck(floats.data(), widened.data(), count);
          std::vector<float> narrowed(samples.size());
          NarrowSamples(samples.data(), narrowed.data(), count);
          std::vector<float> finite_floats(samples.size());
          CopyFiniteSamples(floats.data(), finite_floats.data(), count);
          std::vector<double> finite(samples.size());
          CopyFiniteSamples(samples.data(), finite.data(), count);
          std::vector<double> all = widened;
          all.insert(all.end(), narrowed.begin(), narrowed.end());
          all.insert(all.end(), finite_floats.begin(), finite_floats.end());
          all.insert(all.end(), finite.begin(), finite.end());
          // The yes-or-no answers join the samples as 1 or 0 and are compared in the same way.
          all.push_back(widened_guarded ? 1 : 0);
          all.push_back(AllGuarded(samples.data(), count) ? 1 : 0);
          return all;
        });
    }
  }
}
} // namespace
} // namespace Varo::Testing
