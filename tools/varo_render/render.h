#pragma once

#include "tools/varo_render/options.h"

namespace Varo
{
// Renders IN to OUT as `options` say, with the state and the plot when asked
// for, and reports on stdout and stderr unless quiet. Every file is written
// under a temporary name and renamed once all of them are complete. Throws
// UserError (or HostError, from the plug-in) and leaves no file behind then.
void RunRender(const RenderOptions& options);
} // namespace Varo
