#pragma once

#include "base/bytes/byte_source.h"
#include "plugin/abi/ibstream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Varo
{
// Reads up to `count` bytes, across as many calls as a stream that delivers
// little at a time needs, and answers how many arrived. A stream that fails
// or delivers nothing ends the reading.
std::size_t ReadStream(Vst::IBStream& stream, std::uint8_t* buffer, std::size_t count);

// The stream as a source of bytes, read as ReadStream reads it.
ByteSource StreamSource(Vst::IBStream& stream);

// Writes all of `bytes`; false when the stream takes fewer.
bool WriteStream(Vst::IBStream& stream, std::span<const std::uint8_t> bytes);
} // namespace Varo
