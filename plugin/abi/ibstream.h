/*
 * Declares the stream through which bytes are read and written at a movable position. Counts are
 * 32-bit while positions are 64-bit, so large data takes several calls.
 */
#pragma once

#include "plugin/abi/funknown.h"

namespace Vst
{
// Values for the `mode` of seek: from the start, the current position or the end.
inline constexpr int32 kSeekSet = 0;
inline constexpr int32 kSeekCurrent = 1;
inline constexpr int32 kSeekEnd = 2;

class IBStream : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* pos) = 0;
};
} // namespace Vst
