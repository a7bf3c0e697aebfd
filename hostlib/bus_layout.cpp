/*
 * Reads a component's audio buses into plain descriptions and builds speaker arrangements from
 * channel counts. ReadBusLayout asks for the inputs, then the outputs, and throws at the first bus
 * the component refuses.
 */
#include "hostlib/bus_layout.h"

#include "hostlib/host_error.h"
#include "hostlib/wide_text.h"

#include <bit>
#include <string>

namespace Varo
{
namespace
{
std::vector<BusDescription> ReadBuses(Vst::IComponent& component, Vst::BusDirection direction)
{
  std::vector<BusDescription> buses;
  const Vst::int32 count = component.getBusCount(Vst::kAudio, direction);
  for (Vst::int32 index = 0; index < count; ++index)
  {
    Vst::BusInfo info{};
    const Vst::tresult result = component.getBusInfo(Vst::kAudio, direction, index, info);
    if (result != Vst::kResultOk)
    {
      throw HostError("The component refused getBusInfo for its audio " +
                      std::string(direction == Vst::kInput ? "input " : "output ") + std::to_string(index) +
                      ": result " + std::to_string(result));
    }
    buses.push_back({Utf8Text(info.name), info.channelCount, info.busType, (info.flags & Vst::kDefaultActive) != 0});
  }
  return buses;
}
} // namespace

std::optional<int> BusLayout::FirstAuxInput() const
{
  for (std::size_t index = 0; index < inputs.size(); ++index)
  {
    if (inputs[index].type == Vst::kAux)
    {
      return static_cast<int>(index);
    }
  }
  return std::nullopt;
}

BusLayout ReadBusLayout(Vst::IComponent& component)
{
  return {ReadBuses(component, Vst::kInput), ReadBuses(component, Vst::kOutput)};
}

Vst::SpeakerArrangement ArrangementFor(int channels)
{
  if (channels <= 0)
  {
    // No channels, or a negative count, give the empty arrangement.
    return 0;
  }
  if (channels == 1)
  {
    return Vst::kMono;
  }
  // Sets the lowest `channels` bits, one per speaker: 2 gives binary 11 and 6 gives 111111. From
  // 64 on all bits are set, as shifting a 64-bit value by its full width is undefined.
  return channels >= 64 ? ~Vst::SpeakerArrangement{0} : (Vst::SpeakerArrangement{1} << channels) - 1;
}
} // namespace Varo
