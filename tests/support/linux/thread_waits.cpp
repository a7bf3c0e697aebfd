/*
 * Reads the voluntary context switches of the calling thread alone from getrusage, or nothing if
 * the call fails.
 */
#include "support/thread_waits.h"

#include <sys/resource.h>

namespace Varo::Testing
{
std::optional<std::int64_t> ThreadWaits()
{
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0)
  {
    return std::nullopt;
  }
  return usage.ru_nvcsw;
}
} // namespace Varo::Testing
