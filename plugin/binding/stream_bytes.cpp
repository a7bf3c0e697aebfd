/*
 * Bridges host streams, which count bytes in 32 bits and may move fewer than asked, and the code
 * that wants whole buffers.
 */
#include "plugin/binding/stream_bytes.h"

#include <algorithm>
#include <limits>

namespace Varo
{
std::size_t ReadStream(Vst::IBStream& stream, std::uint8_t* buffer, std::size_t count)
{
  std::size_t done = 0;
  while (done < count)
  {
    const auto wanted =
      static_cast<Vst::int32>(std::min<std::size_t>(count - done, std::numeric_limits<Vst::int32>::max()));
    Vst::int32 moved = 0;
    const Vst::tresult result = stream.read(buffer + done, wanted, &moved);
    // Zero would loop forever, and a count above the request would carry done past the buffer.
    if (moved <= 0 || moved > wanted)
    {
      break;
    }
    done += static_cast<std::size_t>(moved);
    // Checked after the addition, so bytes that arrive together with a failure still count.
    if (result != Vst::kResultOk)
    {
      break;
    }
  }
  return done;
}

ByteSource StreamSource(Vst::IBStream& stream)
{
  // The stream is captured by reference and has to outlive the source.
  return [&stream](std::uint8_t* buffer, std::size_t count) { return ReadStream(stream, buffer, count); };
}

bool WriteStream(Vst::IBStream& stream, std::span<const std::uint8_t> bytes)
{
  Vst::int32 moved = 0;
  const auto size = static_cast<Vst::int32>(bytes.size());
  // The interface has no writes of const bytes; the stream only reads them.
  const Vst::tresult result = stream.write(const_cast<std::uint8_t*>(bytes.data()), size, &moved);
  return result == Vst::kResultOk && moved == size;
}
} // namespace Varo
