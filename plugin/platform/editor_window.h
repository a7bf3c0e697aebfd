#pragma once

#include "plugin/abi/iplug_view.h"
#include "ui/core/rect.h"
#include "ui/core/window_content.h"

#include <cstring>
#include <memory>
#include <optional>

namespace Varo
{
// The platform's child window that shows an editor inside a window of the
// host's. Each platform has its own implementation, chosen by the build; every
// call comes on the host's main thread, and so do the window's events.
class EditorWindow
{
public:
  EditorWindow() = default;
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;
  // Closes the window if it is still open.
  virtual ~EditorWindow() = default;

  // Where the window sits in its parent, and its size; nothing once the
  // window has gone.
  virtual std::optional<Rect> Placement() const = 0;

  // Takes the content's new size: the window becomes that size where it
  // stands and shows the content whole.
  virtual void FitContent() = 0;

  // The scale the desktop asks of windows (1 at 96 dots per inch), for an
  // editor whose host gives none: X11 reads the server's Xft.dpi setting or
  // else the screen's size; Windows leaves the scale to the host and gives 1.
  static double DisplayScale();

  // The VST 3 platform type of the parent windows this platform opens in.
  static Vst::FIDString PlatformType();
  // Whether `type`, which may be null, is that type.
  static bool IsPlatformType(Vst::FIDString type) { return type != nullptr && std::strcmp(type, PlatformType()) == 0; }

  // Opens a child window of `parent` over `placement` that shows `content`,
  // or gives null when it cannot. `frame` is the host's frame, or null; a
  // platform may take services from it.
  static std::unique_ptr<EditorWindow> Open(WindowContent& content, void* parent, Vst::IPlugFrame* frame,
                                            const Rect& placement);
};
} // namespace Varo
