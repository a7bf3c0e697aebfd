#pragma once

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_parameter_changes.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Varo::Fuzzing
{
// The queues of one block's parameter changes, honest or not: up to six, each
// with up to `most_values` values, IDs and values as the plug-in's own
// choosers make them, and claimed point counts that may be off.
std::vector<QueueShape> QueueShapesFrom(FuzzInput& input, std::size_t most_values,
                                        const std::function<Vst::ParamID(FuzzInput&)>& id_from,
                                        const std::function<double(FuzzInput&)>& value_from);
} // namespace Varo::Fuzzing
