/*
 * Acts as the host's end of a state stream over a byte vector and can play out failures on demand.
 * Reads and writes share one cursor and one running total of moved bytes, so the fault limit
 * counts both directions together. Both end in Record on every path, which reports the count and
 * logs the call, refused ones included; seek and tell leave no entry.
 */
#include "hostlib/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

namespace Varo
{
MemoryStream::MemoryStream(std::vector<std::uint8_t> initial_bytes, StreamFaults faults)
  : data(std::move(initial_bytes)), faults(faults)
{
}

Vst::int64 MemoryStream::Allowance(Vst::int64 wanted) const
{
  if (faults.fail_after_bytes < 0)
  {
    return wanted;
  }
  // The wanted count must not be negative, since clamp needs its upper bound at 0 or above; read
  // and write reject such counts first. With a limit of 10 and 7 bytes already moved, a wish for 8
  // gets 3.
  return std::clamp<Vst::int64>(faults.fail_after_bytes - moved_in_all, 0, wanted);
}

Vst::tresult MemoryStream::Record(StreamCall call, Vst::int32* counter)
{
  if (counter != nullptr)
  {
    *counter = call.moved;
  }
  moved_in_all += call.moved;
  log.push_back(call);
  return call.result;
}

Vst::tresult MemoryStream::read(void* buffer, Vst::int32 numBytes, Vst::int32* numBytesRead)
{
  StreamCall call{StreamCall::Kind::kRead, numBytes, 0, numBytesRead != nullptr, Vst::kResultOk};
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
  {
    call.result = Vst::kInvalidArgument;
    return Record(call, numBytesRead);
  }
  // A seek may have left the cursor past the end; the floor of 0 makes that nothing to read
  // instead of a negative count.
  const Vst::int64 available = std::max<Vst::int64>(static_cast<Vst::int64>(data.size()) - cursor, 0);
  const Vst::int64 allowed = Allowance(numBytes);
  const Vst::int64 count = std::min(allowed, available);
  if (count > 0)
  {
    std::memcpy(buffer, data.data() + cursor, static_cast<std::size_t>(count));
  }
  cursor += count;
  call.moved = static_cast<Vst::int32>(count);
  // Tells the fault limit from the plain end of the data. With 8 wanted, 5 allowed and 10
  // available, the limit cut the read and it fails whatever short_read_fails says; with only 3
  // available the data ran out first and that flag decides.
  const bool limit_reached = allowed < numBytes && allowed <= available;
  if (limit_reached || (count < numBytes && faults.short_read_fails))
  {
    call.result = Vst::kResultFalse;
  }
  return Record(call, numBytesRead);
}

Vst::tresult MemoryStream::write(void* buffer, Vst::int32 numBytes, Vst::int32* numBytesWritten)
{
  StreamCall call{StreamCall::Kind::kWrite, numBytes, 0, numBytesWritten != nullptr, Vst::kResultOk};
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
  {
    call.result = Vst::kInvalidArgument;
    return Record(call, numBytesWritten);
  }
  if (faults.refuse_writes)
  {
    call.result = Vst::kResultFalse;
    return Record(call, numBytesWritten);
  }
  const Vst::int64 count = Allowance(numBytes);
  if (count > 0)
  {
    const auto end = static_cast<std::size_t>(cursor + count);
    if (data.size() < end)
    {
      // A write far past the end must not throw into the plug-in.
      try
      {
        data.resize(end, 0);
      }
      catch (const std::exception&)
      {
        // A failed resize leaves the data as it was, and the cursor has not moved yet, so the call
        // is logged with 0 bytes moved.
        call.result = Vst::kOutOfMemory;
        return Record(call, numBytesWritten);
      }
    }
    std::memcpy(data.data() + cursor, buffer, static_cast<std::size_t>(count));
  }
  cursor += count;
  call.moved = static_cast<Vst::int32>(count);
  if (count < numBytes)
  {
    call.result = Vst::kResultFalse;
  }
  return Record(call, numBytesWritten);
}

Vst::tresult MemoryStream::seek(Vst::int64 pos, Vst::int32 mode, Vst::int64* result)
{
  Vst::int64 origin = 0;
  switch (mode)
  {
  case Vst::kSeekSet: break;
  case Vst::kSeekCurrent: origin = cursor; break;
  case Vst::kSeekEnd: origin = static_cast<Vst::int64>(data.size()); break;
  default: return Vst::kInvalidArgument;
  }
  // The origin is never negative, so the subtraction cannot overflow, and the sum is formed only
  // once it is known to fit. From the end of 10 bytes, -4 lands on 6, while -11 is refused and the
  // cursor stays put.
  if (pos > std::numeric_limits<Vst::int64>::max() - origin || origin + pos < 0)
  {
    return Vst::kInvalidArgument;
  }
  cursor = origin + pos;
  if (result != nullptr)
  {
    *result = cursor;
  }
  return Vst::kResultOk;
}

Vst::tresult MemoryStream::tell(Vst::int64* pos)
{
  if (pos == nullptr)
  {
    return Vst::kInvalidArgument;
  }
  *pos = cursor;
  return Vst::kResultOk;
}
} // namespace Varo
