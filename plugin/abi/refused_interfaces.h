#pragma once

#include "plugin/abi/funknown.h"

// Interfaces the plug-in is asked for and refuses. Only their IDs matter; their
// own methods are left undeclared, so nothing beyond FUnknown can be called.
namespace Vst
{
class IConnectionPoint : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

class IMidiMapping : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};
} // namespace Vst
