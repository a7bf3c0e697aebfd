#include "plugin/binding/audio_buses.h"

#include "plugin/binding/bus_arrangement.h"

namespace Varo
{
void AudioBuses::Add(Vst::BusDirection direction, const BusDescription& description, bool active)
{
  Direction* buses = Of(Vst::kAudio, direction);
  if (buses == nullptr || buses->count == max_buses)
  {
    return;
  }
  Bus& bus = buses->buses[static_cast<std::size_t>(buses->count++)];
  bus.description = description;
  bus.arrangement = description.arrangement;
  bus.active = active;
}

void AudioBuses::Clear()
{
  inputs.count = 0;
  outputs.count = 0;
}

const AudioBuses::Direction* AudioBuses::Of(Vst::MediaType type, Vst::BusDirection direction) const
{
  if (type != Vst::kAudio)
  {
    return nullptr;
  }
  return direction == Vst::kInput ? &inputs : direction == Vst::kOutput ? &outputs : nullptr;
}

AudioBuses::Direction* AudioBuses::Of(Vst::MediaType type, Vst::BusDirection direction)
{
  return const_cast<Direction*>(static_cast<const AudioBuses*>(this)->Of(type, direction));
}

const AudioBuses::Bus* AudioBuses::Find(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index) const
{
  const Direction* buses = Of(type, direction);
  if (buses == nullptr || index < 0 || index >= buses->count)
  {
    return nullptr;
  }
  return &buses->buses[static_cast<std::size_t>(index)];
}

Vst::int32 AudioBuses::Count(Vst::MediaType type, Vst::BusDirection direction) const
{
  const Direction* buses = Of(type, direction);
  return buses == nullptr ? 0 : buses->count;
}

Vst::tresult AudioBuses::Info(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                              Vst::BusInfo& info) const
{
  const Bus* bus = Find(type, direction, index);
  if (bus == nullptr)
  {
    return Vst::kResultFalse;
  }
  info = AudioBusRecord(direction, bus->description.name, bus->arrangement, bus->description.type,
                        bus->description.default_active);
  return Vst::kResultOk;
}

Vst::tresult AudioBuses::Activate(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index, Vst::TBool state)
{
  Bus* bus = const_cast<Bus*>(Find(type, direction, index));
  if (bus == nullptr)
  {
    return Vst::kResultFalse;
  }
  bus->active = state != 0;
  return Vst::kResultOk;
}

Vst::tresult AudioBuses::Arrangement(Vst::BusDirection direction, Vst::int32 index,
                                     Vst::SpeakerArrangement& arrangement) const
{
  const Bus* bus = Find(Vst::kAudio, direction, index);
  if (bus == nullptr)
  {
    return Vst::kResultFalse;
  }
  arrangement = bus->arrangement;
  return Vst::kResultOk;
}

int AudioBuses::Channels(Vst::BusDirection direction, int index) const
{
  const Bus* bus = Find(Vst::kAudio, direction, index);
  return bus != nullptr ? ChannelCount(bus->arrangement) : 0;
}

Vst::BusType AudioBuses::Type(Vst::BusDirection direction, int index) const
{
  const Bus* bus = Find(Vst::kAudio, direction, index);
  return bus != nullptr ? bus->description.type : Vst::kMain;
}

Vst::tresult AudioBuses::Arrange(const Vst::SpeakerArrangement* requested_inputs, Vst::int32 input_count,
                                 const Vst::SpeakerArrangement* requested_outputs, Vst::int32 output_count)
{
  if (requested_inputs == nullptr || requested_outputs == nullptr || input_count < 1 || output_count < 1 ||
      inputs.count < 1 || outputs.count < 1)
  {
    return Vst::kResultFalse;
  }
  bool taken = input_count <= inputs.count && output_count == outputs.count;
  for (int index = 0; index < inputs.count && index < input_count; ++index)
  {
    Bus& bus = inputs.buses[static_cast<std::size_t>(index)];
    bus.arrangement = NearestArrangement(requested_inputs[index], bus.description.arrangements);
    taken = taken && bus.arrangement == requested_inputs[index];
  }
  // The main output carries what the main input does.
  Bus& main_output = outputs.buses[0];
  main_output.arrangement = inputs.buses[0].arrangement;
  taken = taken && requested_outputs[0] == main_output.arrangement;
  for (int index = 1; index < outputs.count && index < output_count; ++index)
  {
    Bus& bus = outputs.buses[static_cast<std::size_t>(index)];
    bus.arrangement = NearestArrangement(requested_outputs[index], bus.description.arrangements);
    taken = taken && bus.arrangement == requested_outputs[index];
  }
  return taken ? Vst::kResultOk : Vst::kResultFalse;
}
} // namespace Varo
