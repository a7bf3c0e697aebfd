#pragma once

#include "plugin/abi/ibstream.h"
#include "products/expander/chain/plugin_base.h"

#include <atomic>

namespace Varo
{
// The saved state (expander/state_layout.h) on the host's streams. The
// controller's and the component's state are the same bytes. The restores
// run with the plug-in mutex held by the caller, who compares the values
// before and after under the same lock.

// The parameter block in one write and the bypass flag in another; the
// answers of the writes are not looked at.
Vst::tresult WritePluginState(PluginBase& plugin, const std::atomic<bool>& bypass, Vst::IBStream& stream);

// The controller's restore: the parameter block, of which bytes the stream
// does not deliver keep the current values, then the bypass flag; kResultFalse
// when the flag cannot be read.
Vst::tresult ReadPluginState(PluginBase& plugin, std::atomic<bool>& bypass, Vst::IBStream& stream);

// The component's restore: the whole state or nothing. Sessions saved while
// the component kept no state hold an empty one, so a stream that delivers
// less changes nothing and is no error.
Vst::tresult ReadComponentState(PluginBase& plugin, std::atomic<bool>& bypass, Vst::IBStream& stream);
} // namespace Varo
