#pragma once

#include "plugin/abi/iaudio_processor.h"
#include "plugin/abi/icomponent.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <span>
#include <string_view>

namespace Varo
{
// What a plug-in declares of one audio bus.
struct BusDescription
{
  std::string_view name;
  Vst::BusType type;
  // The arrangement it has until the host asks for another.
  Vst::SpeakerArrangement arrangement;
  // What the host is told: whether to activate the bus of itself.
  bool default_active;
  // The arrangements it takes, for the nearest-arrangement rule; none where
  // the plug-in judges arrangements by a rule of its own.
  std::span<const Vst::SpeakerArrangement> arrangements = {};
};

// The audio buses a host sees, in each direction in index order, with their
// arrangements and active flags. The host's main thread changes them; the
// audio thread reads the active flags.
class AudioBuses
{
public:
  static constexpr int max_buses = 4;

  // Adds a bus after those of its direction, active or not; buses past
  // `max_buses` are not added.
  void Add(Vst::BusDirection direction, const BusDescription& description, bool active);
  void Clear();

  Vst::int32 Count(Vst::MediaType type, Vst::BusDirection direction) const;
  // What getBusInfo answers; kResultFalse for a bus that does not exist.
  Vst::tresult Info(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index, Vst::BusInfo& info) const;
  Vst::tresult Activate(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index, Vst::TBool state);
  Vst::tresult Arrangement(Vst::BusDirection direction, Vst::int32 index, Vst::SpeakerArrangement& arrangement) const;

  // For a bus that exists: false and 0 for one that does not.
  bool Active(Vst::BusDirection direction, int index) const;
  int Channels(Vst::BusDirection direction, int index) const;
  Vst::BusType Type(Vst::BusDirection direction, int index) const;

  // The nearest-arrangement rule. Each input bus the host names takes the
  // arrangement it asks for or the nearest it takes; the main output follows
  // the main input, and the buses the host does not name keep theirs. The
  // answer is kResultOk only when every request was taken as it stands.
  Vst::tresult Arrange(const Vst::SpeakerArrangement* inputs, Vst::int32 input_count,
                       const Vst::SpeakerArrangement* outputs, Vst::int32 output_count);

private:
  struct Bus
  {
    BusDescription description{};
    Vst::SpeakerArrangement arrangement = 0;
    std::atomic<bool> active = false;
  };
  struct Direction
  {
    std::array<Bus, max_buses> buses;
    int count = 0;
  };

  const Direction* Of(Vst::MediaType type, Vst::BusDirection direction) const;
  Direction* Of(Vst::MediaType type, Vst::BusDirection direction);
  const Bus* Find(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index) const;

  Direction inputs;
  Direction outputs;
};

// Asked for every bus of every block: written where the audio thread's
// callers see it whole.
inline bool AudioBuses::Active(Vst::BusDirection direction, int index) const
{
  const Direction* buses = direction == Vst::kInput ? &inputs : direction == Vst::kOutput ? &outputs : nullptr;
  return buses != nullptr && index >= 0 && index < buses->count &&
         buses->buses[static_cast<std::size_t>(index)].active.load(std::memory_order_relaxed);
}
} // namespace Varo
