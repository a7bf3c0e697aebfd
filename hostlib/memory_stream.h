#pragma once

#include "plugin/abi/ibstream.h"
#include "plugin/abi/ref_counted.h"

#include <cstdint>
#include <vector>

namespace Varo
{
// Faults a MemoryStream can act out, to see how a plug-in copes with them.
struct StreamFaults
{
  // Once this many bytes have been read and written in all, every further
  // byte fails: the call that reaches the limit moves the bytes up to it and
  // answers kResultFalse. Negative: no limit.
  Vst::int64 fail_after_bytes = -1;
  // A read that meets the end of the data delivers what there is and answers
  // kResultFalse when set, kResultOk (with the smaller count) when not.
  bool short_read_fails = true;
  // Every write moves nothing and answers kResultFalse.
  bool refuse_writes = false;
};

// One read or write the stream was asked for.
struct StreamCall
{
  enum class Kind
  {
    kRead,
    kWrite
  };
  Kind kind;
  Vst::int32 requested;
  Vst::int32 moved;
  bool counter_given;
  Vst::tresult result;
};

// The host's state stream: bytes in a growable buffer with a position.
// Writing past the end grows the buffer, filling any gap with zeros. Seeking
// anywhere from 0 on is allowed. Used on one thread at a time.
class MemoryStream final : public RefCounted<Vst::IBStream>
{
public:
  explicit MemoryStream(std::vector<std::uint8_t> initial_bytes = {}, StreamFaults faults = {});

  Vst::tresult read(void* buffer, Vst::int32 numBytes, Vst::int32* numBytesRead) override;
  Vst::tresult write(void* buffer, Vst::int32 numBytes, Vst::int32* numBytesWritten) override;
  Vst::tresult seek(Vst::int64 pos, Vst::int32 mode, Vst::int64* result) override;
  Vst::tresult tell(Vst::int64* pos) override;

  const std::vector<std::uint8_t>& bytes() const { return data; }
  Vst::int64 position() const { return cursor; }
  // Back to the first byte, e.g. to read what a plug-in just wrote.
  void Rewind() { cursor = 0; }

  const std::vector<StreamCall>& calls() const { return log; }
  void set_faults(const StreamFaults& new_faults) { faults = new_faults; }

private:
  // How many of `wanted` bytes the fault limit still lets through.
  Vst::int64 Allowance(Vst::int64 wanted) const;
  Vst::tresult Record(StreamCall call, Vst::int32* counter);

  std::vector<std::uint8_t> data;
  StreamFaults faults;
  Vst::int64 cursor = 0;
  Vst::int64 moved_in_all = 0;
  std::vector<StreamCall> log;
};
} // namespace Varo
