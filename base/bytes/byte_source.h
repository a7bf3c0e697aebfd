#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Varo
{
// Where a saved state is read from: fills `buffer` with up to `count` bytes
// and answers how many it delivered. A host's stream is one
// (StreamSource, host/stream_bytes.h); tests give bytes of their own.
using ByteSource = std::function<std::size_t(std::uint8_t* buffer, std::size_t count)>;
} // namespace Varo
