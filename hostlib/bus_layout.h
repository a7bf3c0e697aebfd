#pragma once

#include "plugin/abi/iaudio_processor.h"
#include "plugin/abi/icomponent.h"

#include <optional>
#include <string>
#include <vector>

namespace Varo
{
// One audio bus as the component describes it.
struct BusDescription
{
  std::string name;
  Vst::int32 channels = 0;
  Vst::BusType type = Vst::kMain;
  bool default_active = false;
};

// The component's audio buses of each direction, in bus order.
struct BusLayout
{
  std::vector<BusDescription> inputs;
  std::vector<BusDescription> outputs;

  // The first auxiliary input (a sidechain), if there is one.
  std::optional<int> FirstAuxInput() const;
};

// Read with getBusCount and getBusInfo. Throws HostError when the component
// refuses a bus it counts.
BusLayout ReadBusLayout(Vst::IComponent& component);

// The arrangement a host offers for `channels` channels: mono for one, else
// the first `channels` speakers (left and right for two).
Vst::SpeakerArrangement ArrangementFor(int channels);
using Vst::ChannelCount;
} // namespace Varo
