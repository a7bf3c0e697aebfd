/*
 * Maps enough whole pages for the block plus one more, makes that last page inaccessible and
 * places the block to end right where it begins.
 */
#include "support/guarded_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace Varo::Testing
{
GuardedBytes::GuardedBytes(std::size_t size)
{
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up: with 4096-byte pages, 5000 bytes take two, and the block starts at offset 3192.
  const std::size_t pages = (size + page - 1) / page;
  mapping_size = (pages + 1) * page;
  mapping = mmap(nullptr, mapping_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED)
  {
    throw std::bad_alloc();
  }
  char* guard = static_cast<char*>(mapping) + pages * page;
  if (mprotect(guard, page, PROT_NONE) != 0)
  {
    // A constructor that throws gets no destructor call, so the mapping is released here.
    munmap(mapping, mapping_size);
    throw std::bad_alloc();
  }
  start = guard - size;
}

GuardedBytes::~GuardedBytes()
{
  munmap(mapping, mapping_size);
}
} // namespace Varo::Testing
