#pragma once

#include "plugin/abi/icomponent.h"
#include "plugin/abi/iedit_controller.h"

namespace Varo
{
// IComponent and IEditController both declare setState and getState with the
// same signature. An object that is both derives from these two instead, so
// that each half gets its own final overrider and its own state.
class ComponentStateHalf : public Vst::IComponent
{
public:
  Vst::tresult setState(Vst::IBStream* state) final { return SetComponentState(state); }
  Vst::tresult getState(Vst::IBStream* state) final { return GetComponentState(state); }

protected:
  virtual Vst::tresult SetComponentState(Vst::IBStream* state) = 0;
  virtual Vst::tresult GetComponentState(Vst::IBStream* state) = 0;
};

class ControllerStateHalf : public Vst::IEditController
{
public:
  Vst::tresult setState(Vst::IBStream* state) final { return SetControllerState(state); }
  Vst::tresult getState(Vst::IBStream* state) final { return GetControllerState(state); }

protected:
  virtual Vst::tresult SetControllerState(Vst::IBStream* state) = 0;
  virtual Vst::tresult GetControllerState(Vst::IBStream* state) = 0;
};
} // namespace Varo
