/*
 * Opens a plug-in's editor in a host window on an X display, gives it time to draw and saves the
 * result as a PNG. RunOnVirtualDisplay supplies the display and turns exceptions into an exit
 * status; SnapshotEditor is the kind of work it runs, and it reports its failures by throwing. The
 * view is scaled, measured, framed and attached in that order, and detached before its window
 * goes.
 */
#include "tools/view_host/linux/editor_snapshot.h"

#include "tools/view_host/bitmap_png.h"
#include "tools/view_host/linux/host_window.h"
#include "tools/view_host/linux/virtual_display.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace Varo
{
void SnapshotEditor(Vst::IEditController& controller, Display* display, const std::string& output,
                    const SnapshotSteps& steps)
{
  const Ptr<Vst::IPlugView> view = Ptr<Vst::IPlugView>::adopt(controller.createView("editor"));
  if (!view || view->isPlatformTypeSupported(Vst::kPlatformTypeX11EmbedWindowID) != Vst::kResultTrue)
  {
    throw std::runtime_error("the plug-in has no X11 editor view");
  }
  if (steps.scale_percent != 0)
  {
    // Set before getSize, so that the size asked for next can already reflect the scale; 150
    // percent becomes 1.5.
    if (const auto scaling = view.query<Vst::IPlugViewContentScaleSupport>())
    {
      scaling->setContentScaleFactor(static_cast<float>(steps.scale_percent) / 100.0f);
    }
  }
  Vst::ViewRect size{};
  if (view->getSize(&size) != Vst::kResultOk)
  {
    throw std::runtime_error("the plug-in's editor view tells no size");
  }
  const X11HostWindow window(display, 0, 0, size.right - size.left, size.bottom - size.top);
  const Ptr<RunLoopFrame> frame = MakeObject<RunLoopFrame>();
  view->setFrame(frame.get());
  view->attached(window.ParentHandle(), Vst::kPlatformTypeX11EmbedWindowID);
  if (steps.while_shown)
  {
    frame->Run(std::chrono::milliseconds(100));
    steps.while_shown(*frame);
  }
  frame->Run(std::chrono::milliseconds(300));
  // The result is kept and judged later, so that the view is detached even when the file cannot be
  // written.
  const bool written = SaveBitmapPng(window.Capture(), output);
  view->removed();
  view->setFrame(nullptr);
  if (!written)
  {
    throw std::runtime_error("could not write " + output);
  }
}

int RunOnVirtualDisplay(const std::string& tool, int width, int height, const std::function<void(Display*)>& snapshot)
{
  const auto fail = [&tool](const std::string& message)
  {
    std::cerr << tool << ": " << message << "\n";
    return 1;
  };
  std::string error;
  const std::unique_ptr<VirtualDisplay> server = VirtualDisplay::Start(error, width, height);
  if (!server)
  {
    return fail(error);
  }
  setenv("DISPLAY", server->Name().c_str(), 1);
  Display* display = XOpenDisplay(server->Name().c_str());
  if (display == nullptr)
  {
    return fail("no connection to " + server->Name());
  }
  int status = 0;
  try
  {
    snapshot(display);
  }
  catch (const std::exception& failure)
  {
    status = fail(failure.what());
  }
  // Closed while the server still runs, since `server` ends it on return; Xlib ends the whole
  // process when it finds its connection lost.
  XCloseDisplay(display);
  return status;
}
} // namespace Varo
