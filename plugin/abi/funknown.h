#pragma once

#include "plugin/abi/abi_uid.h"

// Interface declarations hold pure virtual methods only, in the order of the
// binary interface. No virtual destructor: its slots would sit at different
// places in different compilers' vtables. Each interface names its ID as `iid`
// and the interface it extends as `Base`, so generic code can find both.
namespace Vst
{
class FUnknown
{
public:
  static constexpr Uid iid = MakeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

  virtual tresult queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
};

class IPluginBase : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;
};

static_assert(sizeof(FUnknown) == sizeof(void*));
static_assert(sizeof(IPluginBase) == sizeof(void*));
} // namespace Vst
