#include "support/thread_waits.h"

namespace Varo::Testing
{
// Windows keeps no count of a thread's voluntary waits that a test could read.
std::optional<std::int64_t> ThreadWaits()
{
  return std::nullopt;
}
} // namespace Varo::Testing
