/*
 * Commits whole pages for the block and one extra, bars access to the extra one and lets the block
 * end exactly at its start.
 */
#include "support/guarded_array.h"

#include <windows.h>

#include <new>

namespace Varo::Testing
{
GuardedBytes::GuardedBytes(std::size_t size)
{
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  const std::size_t pages = (size + page - 1) / page;
  mapping_size = (pages + 1) * page;
  mapping = VirtualAlloc(nullptr, mapping_size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (mapping == nullptr)
  {
    throw std::bad_alloc();
  }
  char* guard = static_cast<char*>(mapping) + pages * page;
  DWORD previous = 0;
  if (!VirtualProtect(guard, page, PAGE_NOACCESS, &previous))
  {
    // The destructor does not run after a throw from the constructor, so the pages are given back
    // first.
    VirtualFree(mapping, 0, MEM_RELEASE);
    throw std::bad_alloc();
  }
  start = guard - size;
}

GuardedBytes::~GuardedBytes()
{
  // MEM_RELEASE frees the whole reservation and demands a size of zero with the base address, not
  // the block's start.
  VirtualFree(mapping, 0, MEM_RELEASE);
}
} // namespace Varo::Testing
