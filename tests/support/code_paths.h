#pragma once

#include "dsp/code_path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Every code path of the library gives the same bits: these run a piece of
// work on each path this machine has and compare what the paths gave with
// what baseline gave.
namespace Varo::Testing
{
inline const char* CodePathName(CodePath path)
{
  return path == CodePath::avx2 ? "avx2" : "baseline";
}

// `run()` on each path this machine runs, baseline first; the path chosen
// at load is in force again afterwards. Answers each path with its result.
template <typename Run>
auto OnEveryCodePath(Run run)
{
  const CodePath chosen = code_path();
  std::vector<std::pair<CodePath, decltype(run())>> results;
  for (const CodePath path : {CodePath::baseline, CodePath::avx2})
  {
    if (set_code_path(path))
    {
      results.emplace_back(path, run());
    }
  }
  set_code_path(chosen);
  return results;
}

// The samples as bits, so that NaN compares as equal to itself and -0 as
// other than 0.
inline std::vector<uint64_t> BitsOf(const std::vector<double>& samples)
{
  std::vector<uint64_t> bits;
  bits.reserve(samples.size());
  for (const double sample : samples)
  {
    bits.push_back(std::bit_cast<uint64_t>(sample));
  }
  return bits;
}

// The index of the first sample where `samples` differs from `expected` in
// any bit, or -1 where none does (lengths included).
inline int64_t FirstDifferentBits(const std::vector<double>& expected, const std::vector<double>& samples)
{
  if (expected.size() != samples.size())
  {
    return 0;
  }
  const std::vector<uint64_t> want = BitsOf(expected);
  const std::vector<uint64_t> got = BitsOf(samples);
  for (size_t i = 0; i < want.size(); ++i)
  {
    if (want[i] != got[i])
    {
      return static_cast<int64_t>(i);
    }
  }
  return -1;
}

// `run()`, which answers samples, on each path: every path's samples as
// baseline's, bit for bit.
template <typename Run>
void ExpectTheBaselineBitsOnEveryPath(Run run)
{
  const auto results = OnEveryCodePath(run);
  for (const auto& [path, result] : results)
  {
    EXPECT_EQ(FirstDifferentBits(results.front().second, result), -1) << CodePathName(path);
  }
}
} // namespace Varo::Testing
