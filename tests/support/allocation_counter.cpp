/*
 * Replaces the global operator new and delete so that a test can count one thread's allocations.
 * An AllocationCounter points a thread-local pointer at its own count, and operator new adds one
 * through it. Destroying the counter puts the outer one back, so counters nest and must end in
 * reverse order.
 */
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace
{
// Null while the thread has no counter; its allocations then go uncounted.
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

// Every form is replaced, nothrow and array ones too: a sanitizer's runtime
// brings forms of its own, whose memory our delete would then free.
void* operator new(std::size_t size)
{
  if (current_count != nullptr)
  {
    ++*current_count;
  }
  // malloc(0) may return null, which would look like a failure, so one byte is asked for.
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

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  try
  {
    // The exception must stop here: leaving a noexcept function would end the program.
    return operator new(size);
  }
  catch (const std::bad_alloc&)
  {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept
{
  return operator new(size, nothrow);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
  std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
  std::free(memory);
}
