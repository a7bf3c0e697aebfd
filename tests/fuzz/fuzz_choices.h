#pragma once

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_parameter_changes.h"

#include "plugin/abi/abi_types.h"

#include <vector>

namespace Varo::Fuzzing
{
// A host parameter ID: one of the five, Bypass, Preset, or one naming nothing.
Vst::ParamID ParamIdFrom(FuzzInput& input);

// A normalised value as a host might send it: the ends and the middle, values
// around the Bypass threshold and the preset steps, values out of range,
// non-finite ones and any double at all.
double NormalizedFrom(FuzzInput& input);

// The queues of one block's parameter changes.
std::vector<QueueShape> QueuesFrom(FuzzInput& input);
} // namespace Varo::Fuzzing
