#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t* current_count = nullptr;
}

namespace Varo::Testing
{
AllocationCounter::AllocationCounter() : outer(current_count)
{
  current_count = &allocations;
}

AllocationCounter::~AllocationCounter()
{
  current_count = outer;
}

std::size_t AllocationCounter::count() const
{
  return allocations;
}
} // namespace Varo::Testing

// The nothrow forms of the standard library call these. The array forms are
// replaced too, since a sanitizer's runtime brings array forms of its own.
void* operator new(std::size_t size)
{
  if (current_count != nullptr)
  {
    ++*current_count;
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size))
  {
    return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}

void* operator new[](std::size_t size)
{
  return operator new(size);
}

void operator delete[](void* memory) noexcept
{
  std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
  std::free(memory);
}
