/*
 * Reports a broken promise on stderr, then aborts; kept ones pass silently.
 */
#include "fuzz/promise.h"

#include <cstdio>
#include <cstdlib>

namespace Varo::Fuzzing
{
void Require(bool kept, const char* promise)
{
  if (!kept)
  {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
  }
}
} // namespace Varo::Fuzzing
