#pragma once

#include "ui/controls/gesture_host.h"

namespace Varo
{
// What the plug-in base reports to the host it is bound to: the gestures and
// edits of its own editor, by parameter index, with normalised values.
using PluginHost = GestureHost;
} // namespace Varo
