#pragma once

#include "plugin/abi/funknown.h"

namespace Vst
{
struct IContextMenuItem
{
  String128 name;
  int32 tag;
  int32 flags;
};

static_assert(sizeof(IContextMenuItem) == 264);

// Only ever passed through; its methods are never called here.
class IContextMenuTarget;

class IContextMenu : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);

  virtual int32 getItemCount() = 0;
  virtual tresult getItem(int32 index, IContextMenuItem& item, IContextMenuTarget** target) = 0;
  virtual tresult addItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
  virtual tresult removeItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
  virtual tresult popup(UCoord x, UCoord y) = 0;
};
} // namespace Vst
