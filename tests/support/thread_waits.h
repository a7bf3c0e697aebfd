#pragma once

#include <cstdint>
#include <optional>

namespace Varo::Testing
{
// How often the calling thread has given up the processor to wait (blocking
// system calls, sleeping on a lock), where the platform tells.
std::optional<std::int64_t> ThreadWaits();
} // namespace Varo::Testing
