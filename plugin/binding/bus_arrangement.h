#pragma once

#include "plugin/abi/iaudio_processor.h"
#include "plugin/abi/icomponent.h"

#include <span>
#include <string_view>

namespace Varo
{
using Vst::ChannelCount;

// `requested` when it is one of `supported`; otherwise the supported one
// with the nearest channel count, the smaller of two as near.
Vst::SpeakerArrangement NearestArrangement(Vst::SpeakerArrangement requested,
                                           std::span<const Vst::SpeakerArrangement> supported);

// The record getBusInfo fills for an audio bus.
Vst::BusInfo AudioBusRecord(Vst::BusDirection direction, std::string_view name, Vst::SpeakerArrangement arrangement,
                            Vst::BusType type, bool default_active);
} // namespace Varo
