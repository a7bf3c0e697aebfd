#pragma once

#include "plugin/abi/funknown.h"
#include "plugin/abi/icontext_menu.h"
#include "plugin/abi/iplug_view.h"

namespace Vst
{
// restartComponent's flags.
inline constexpr int32 kReloadComponent = 1;
inline constexpr int32 kIoChanged = 2;
inline constexpr int32 kParamValuesChanged = 4;
inline constexpr int32 kLatencyChanged = 8;
inline constexpr int32 kParamTitlesChanged = 16;

class IComponentHandler : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0;
};

class IComponentHandler2 : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);

  virtual tresult setDirty(TBool state) = 0;
  virtual tresult requestOpenEditor(FIDString name) = 0;
  virtual tresult startGroupEdit() = 0;
  virtual tresult finishGroupEdit() = 0;
};

class IComponentHandler3 : public FUnknown
{
public:
  using Base = FUnknown;
  static constexpr Uid iid = MakeUid(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);

  virtual IContextMenu* createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;
};
} // namespace Vst
