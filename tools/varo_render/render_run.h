#pragma once

#include "tools/varo_render/options.h"

#include <string>

namespace Varo
{
// Does what `options` ask: renders one file, or each file of a batch in
// parallel, or lists the plug-in's parameters; reports on stdout and stderr
// unless quiet. Answers the exit status (0 when everything was rendered, 1
// when some files of a batch failed). Throws UserError for a problem with the
// command line, the plug-in or the file of a single render, Interrupted when a
// signal stopped it; nothing half-written is left then.
int RunRender(const RenderOptions& options);

// The text of --help, with the shortcut options' ranges from the module when it loads.
std::string HelpText(const RenderOptions& options);
} // namespace Varo
