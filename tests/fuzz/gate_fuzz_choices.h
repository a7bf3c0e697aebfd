#pragma once

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_parameter_changes.h"

#include "plugin/abi/abi_types.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Varo::Fuzzing
{
// A parameter ID: a control, a meter, or one naming nothing.
Vst::ParamID GateParamIdFrom(FuzzInput& input);

// A normalised value as a host might send it: the ends, the middle, values
// out of range, non-finite ones and any double at all.
double GateNormalizedFrom(FuzzInput& input);

// The queues of one block's parameter changes, honest or not.
std::vector<QueueShape> GateQueuesFrom(FuzzInput& input);

// The plain values a component state holds, read back from its bytes;
// none when the bytes are no state of this version's layout.
std::vector<std::pair<std::uint32_t, double>> StatePairs(const std::vector<std::uint8_t>& bytes);
} // namespace Varo::Fuzzing
