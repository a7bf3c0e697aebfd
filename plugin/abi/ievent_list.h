#pragma once

#include "plugin/abi/funknown.h"

namespace Vst
{
// The plug-in has no event buses; an event's layout is never needed here.
struct Event;

class IEventList : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

  virtual int32 getEventCount() = 0;
  virtual tresult getEvent(int32 index, Event& e) = 0;
  virtual tresult addEvent(Event& e) = 0;
};
} // namespace Vst
