#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Varo::Testing
{
// Block sizes for a signal: the last size repeats until the signal is used up.
using BlockSizes = std::vector<std::int64_t>;

// The splits every processor must give the same samples for: single samples,
// small and large blocks, and sizes that change from block to block.
inline const std::vector<BlockSizes>& BlockSplits()
{
  static const std::vector<BlockSizes> splits{{1}, {7}, {64}, {512}, {3, 1, 200, 13, 64, 1000, 2}};
  return splits;
}

// Calls `block(done, size)` for each block of `frames` split as `sizes` says.
template <typename Block>
void ForEachBlock(std::size_t frames, const BlockSizes& sizes, Block block)
{
  std::size_t done = 0;
  for (std::size_t index = 0; done < frames; ++index)
  {
    const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(sizes[std::min(index, sizes.size() - 1)], 0));
    const std::size_t size = std::min(wanted, frames - done);
    block(done, size);
    done += size;
  }
}

// Expects `render(sizes)` to give what `render(whole)` gives, for every split
// of `splits`: what a processor keeps from block to block must not depend on
// where the blocks end.
template <typename Render>
void ExpectTheSameForEverySplit(Render render, const BlockSizes& whole,
                                const std::vector<BlockSizes>& splits = BlockSplits())
{
  const auto expected = render(whole);
  for (const BlockSizes& sizes : splits)
  {
    SCOPED_TRACE(testing::PrintToString(sizes));
    EXPECT_EQ(render(sizes), expected);
  }
}
} // namespace Varo::Testing
