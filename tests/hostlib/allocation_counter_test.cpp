#include "support/allocation_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
// Without this the allocation checks elsewhere could pass with a counter that
// never counts.
TEST(AllocationCounter, CountsThisThreadsAllocationsOnly)
{
  Varo::Testing::AllocationCounter counter;
  std::thread([] { auto elsewhere = std::make_unique<int>(1); }).join();
  const std::size_t before = counter.count();
  auto here = std::make_unique<int[]>(4);
  // An allocation whose address never escapes may be left out (clang does).
  int* volatile escaped = here.get();
  static_cast<void>(escaped);
  EXPECT_EQ(counter.count(), before + 1);
}
} // namespace
