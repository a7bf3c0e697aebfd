#pragma once

#include "tools/view_host/linux/run_loop_frame.h"

#include "plugin/abi/interfaces.h"

#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace Varo
{
// How a snapshot tool shows an editor before it takes the picture.
struct SnapshotSteps
{
  // Given to the view as the host's content scale, in percent; none when 0.
  int scale_percent = 0;
  // Runs once the view is attached, with the frame that serves its timers,
  // e.g. to play audio through the plug-in while the view follows it.
  std::function<void(RunLoopFrame&)> while_shown;
};

// Opens the controller's editor view in a host window on `display` as a
// Linux host would, sized as the view asks, lets it draw and saves what the
// window shows as a PNG at `output`. Throws std::runtime_error with the reason.
void SnapshotEditor(Vst::IEditController& controller, Display* display, const std::string& output,
                    const SnapshotSteps& steps = {});

// Starts a private X server of the given size, points DISPLAY at it for the
// module, connects to it and runs `snapshot`; a failure, thrown or not, is
// told on standard error after the tool's name. Answers the exit status.
int RunOnVirtualDisplay(const std::string& tool, int width, int height, const std::function<void(Display*)>& snapshot);
} // namespace Varo
