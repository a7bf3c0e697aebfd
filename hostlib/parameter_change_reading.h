#pragma once

#include "plugin/abi/iparameter_changes.h"

#include <optional>
#include <utility>
#include <vector>

namespace Varo
{
// What a plug-in wrote into a block's output parameter changes.

// The points of parameter `id`, as (sample offset, normalised value), in the
// queue's order; none when it has no queue.
std::vector<std::pair<Vst::int32, Vst::ParamValue>> ChangePoints(Vst::IParameterChanges& changes, Vst::ParamID id);

// The value of the last point of parameter `id`, or none.
std::optional<Vst::ParamValue> LastChange(Vst::IParameterChanges& changes, Vst::ParamID id);
} // namespace Varo
