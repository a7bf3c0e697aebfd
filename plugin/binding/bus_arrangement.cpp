/*
 * Answers a host's questions about bus layouts, comparing arrangements by channel count alone and
 * not by which speakers they name.
 */
#include "plugin/binding/bus_arrangement.h"

#include "plugin/abi/abi_text.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace Varo
{
Vst::SpeakerArrangement NearestArrangement(Vst::SpeakerArrangement requested,
                                           std::span<const Vst::SpeakerArrangement> supported)
{
  // An empty list also returns the request, so min_element below always has an element to point
  // at.
  if (std::find(supported.begin(), supported.end(), requested) != supported.end() || supported.empty())
  {
    return requested;
  }
  const int channels = ChannelCount(requested);
  return *std::min_element(supported.begin(), supported.end(),
                           [channels](auto a, auto b)
                           {
                             const int distance_a = std::abs(ChannelCount(a) - channels);
                             const int distance_b = std::abs(ChannelCount(b) - channels);
                             // With 4 channels requested and 2 and 6 supported, both lie 2 away
                             // and the 2-channel one wins. Between equal counts the earlier entry
                             // in the list wins.
                             return distance_a != distance_b ? distance_a < distance_b
                                                             : ChannelCount(a) < ChannelCount(b);
                           });
}

Vst::BusInfo AudioBusRecord(Vst::BusDirection direction, std::string_view name, Vst::SpeakerArrangement arrangement,
                            Vst::BusType type, bool default_active)
{
  // Value-initialised, so fields not set below are zero.
  Vst::BusInfo info{};
  info.mediaType = Vst::kAudio;
  info.direction = direction;
  info.channelCount = ChannelCount(arrangement);
  WidenText(name, info.name);
  info.busType = type;
  info.flags = default_active ? Vst::kDefaultActive : 0;
  return info;
}
} // namespace Varo
