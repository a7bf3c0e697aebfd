#pragma once

#include <cstdint>

namespace Vst
{
using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using char8 = char;
using char16 = char16_t;
using TChar = char16;

using TBool = uint8;
using tresult = int32;

using TUID = char8[16];
using FIDString = const char8*;
using String128 = char16[128];

using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using KnobMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using UCoord = int32;
using CtrlNumber = int16;

using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
} // namespace Vst
