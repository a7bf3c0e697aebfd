#pragma once

#include <cstddef>

namespace Varo::Testing
{
// Counts the allocations through operator new that this thread makes while
// the counter exists (the test program replaces the global operator new).
class AllocationCounter
{
public:
  AllocationCounter();
  ~AllocationCounter();

  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Out of line: clang takes a new-expression to change no memory the caller
  // can see, and would otherwise reuse a count read before the allocation.
  std::size_t count() const;

private:
  std::size_t allocations = 0;
  std::size_t* outer = nullptr;
};
} // namespace Varo::Testing
