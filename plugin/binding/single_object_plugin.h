#pragma once

#include "plugin/abi/iaudio_processor.h"
#include "plugin/abi/iedit_controller.h"
#include "plugin/abi/ref_counted.h"
#include "plugin/binding/audio_buses.h"
#include "plugin/binding/processing_setup.h"
#include "plugin/binding/split_state.h"

#include <cstddef>
#include <vector>

namespace Varo
{
// A plug-in as one VST 3 object that is both its audio processor and its
// edit controller, and answers `Extra` interfaces besides. This much every
// such plug-in answers alike: no separate controller class, no I/O modes or
// routing, its buses, the sample sizes of the set-up rule, its parameter
// list, and the controller reading the state its own component keeps. The
// rest is the plug-in's own.
template <typename... Extra>
class SingleObjectPlugin : public RefCounted<Vst::IAudioProcessor, ComponentStateHalf, ControllerStateHalf, Extra...>
{
public:
  // IComponent
  Vst::tresult getControllerClassId(Vst::TUID) override { return Vst::kNotImplemented; }
  Vst::tresult setIoMode(Vst::IoMode) override { return Vst::kNotImplemented; }
  Vst::int32 getBusCount(Vst::MediaType type, Vst::BusDirection direction) override
  {
    return buses.Count(type, direction);
  }
  Vst::tresult getBusInfo(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                          Vst::BusInfo& info) override
  {
    return buses.Info(type, direction, index, info);
  }
  Vst::tresult getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&) override { return Vst::kNotImplemented; }
  Vst::tresult activateBus(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                           Vst::TBool state) override
  {
    return buses.Activate(type, direction, index, state);
  }

  // IAudioProcessor
  Vst::tresult getBusArrangement(Vst::BusDirection direction, Vst::int32 index,
                                 Vst::SpeakerArrangement& arrangement) override
  {
    return buses.Arrangement(direction, index, arrangement);
  }
  Vst::tresult canProcessSampleSize(Vst::int32 size) override
  {
    return IsSampleSize(size) ? Vst::kResultOk : Vst::kResultFalse;
  }

  // IEditController
  // One object is component and controller: the component's state is already
  // in place when the host hands it to the controller.
  Vst::tresult setComponentState(Vst::IBStream* state) override { return this->SetComponentState(state); }
  Vst::int32 getParameterCount() override { return static_cast<Vst::int32>(parameter_list.size()); }
  Vst::tresult getParameterInfo(Vst::int32 index, Vst::ParameterInfo& info) override
  {
    if (index < 0 || index >= getParameterCount())
    {
      return Vst::kResultFalse;
    }
    info = parameter_list[static_cast<std::size_t>(index)];
    return Vst::kResultOk;
  }

protected:
  SingleObjectPlugin() = default;
  ~SingleObjectPlugin() override = default;

  AudioBuses buses;
  // The host's parameter list, in list order.
  std::vector<Vst::ParameterInfo> parameter_list;
};
} // namespace Varo
