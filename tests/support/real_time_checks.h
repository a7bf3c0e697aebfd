#pragma once

#include "support/allocation_counter.h"
#include "support/thread_waits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace Varo::Testing
{
// Runs `work` on this thread and checks that it allocated nothing and never
// gave up the processor to wait.
template <typename Work>
void ExpectNoAllocationOrWait(Work work)
{
  const std::optional<std::int64_t> waits_before = ThreadWaits();
  AllocationCounter counter;
  work();
  EXPECT_EQ(counter.count(), 0u);
  const std::optional<std::int64_t> waits_after = ThreadWaits();
  ASSERT_TRUE(waits_before && waits_after);
  EXPECT_EQ(*waits_after - *waits_before, 0);
}
} // namespace Varo::Testing
