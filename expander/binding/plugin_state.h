#pragma once

#include "host/vst3/stream.h"
#include "expander/plugin_base.h"

#include <atomic>

namespace Varo
{
// The saved state: the parameter block (each plain value as a little-endian
// double, in parameter order) followed by the bypass flag as a little-endian
// 32-bit integer. No header: hosts' projects hold exactly these bytes.
Vst::tresult WritePluginState(PluginBase& plugin, const std::atomic<bool>& bypass, Vst::IBStream& stream);
Vst::tresult ReadPluginState(PluginBase& plugin, std::atomic<bool>& bypass, Vst::IBStream& stream);
} // namespace Varo
