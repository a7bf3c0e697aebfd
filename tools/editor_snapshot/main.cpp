// Opens the editor of a built VST 3 module in a window of a private X server,
// through the module's editor view exactly as a Linux host would, and saves
// what the window shows as a PNG, optionally with a saved state restored first.
//   editor_snapshot MODULE.so OUTPUT.png [STATE]
#include "host_window.h"
#include "loaded_module.h"
#include "run_loop_frame.h"
#include "virtual_display.h"

#include "host/vst3/interfaces.h"
#include "tools/hostlib/memory_stream.h"

#include <X11/Xlib.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace Varo
{
namespace
{
bool WritePng(const Bitmap& picture, const std::string& path)
{
  std::vector<std::uint8_t> samples;
  for (const Pixel pixel : picture.Pixels())
  {
    samples.push_back(static_cast<std::uint8_t>(RedOf(pixel)));
    samples.push_back(static_cast<std::uint8_t>(GreenOf(pixel)));
    samples.push_back(static_cast<std::uint8_t>(BlueOf(pixel)));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width());
  image.height = static_cast<png_uint_32>(picture.Height());
  image.format = PNG_FORMAT_RGB;
  const bool written = png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

int Fail(const std::string& message)
{
  std::cerr << "editor_snapshot: " << message << "\n";
  return 1;
}

// Every reference to the plug-in goes before the module is unloaded.
int Snapshot(LoadedModule& module, Display* display, const std::string& output, const std::string& state_file)
{
  const Ptr<Vst::IComponent> component = module.CreateFirstClass();
  if (!component || component->initialize(nullptr) != Vst::kResultOk)
  {
    return Fail("the module made no working plug-in");
  }
  const Ptr<Vst::IEditController> controller = component.query<Vst::IEditController>();
  if (controller && !state_file.empty())
  {
    std::ifstream file(state_file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes));
    if (!file || controller->setState(stream.get()) != Vst::kResultOk)
    {
      component->terminate();
      return Fail("the plug-in did not take the state in " + state_file);
    }
  }
  const Ptr<Vst::IPlugView> view =
      controller ? Ptr<Vst::IPlugView>::adopt(controller->createView("editor")) : Ptr<Vst::IPlugView>();
  Vst::ViewRect size{};
  if (!view || view->getSize(&size) != Vst::kResultOk ||
      view->isPlatformTypeSupported(Vst::kPlatformTypeX11EmbedWindowID) != Vst::kResultOk)
  {
    component->terminate();
    return Fail("the plug-in has no X11 editor view");
  }
  int status = 0;
  {
    const X11HostWindow window(display, 0, 0, size.right - size.left, size.bottom - size.top);
    const Ptr<RunLoopFrame> frame = MakeObject<RunLoopFrame>();
    view->setFrame(frame.get());
    view->attached(window.ParentHandle(), Vst::kPlatformTypeX11EmbedWindowID);
    frame->Run(std::chrono::milliseconds(300));
    if (!WritePng(window.Capture(), output))
    {
      status = Fail("could not write " + output);
    }
    view->removed();
    view->setFrame(nullptr);
  }
  component->terminate();
  return status;
}
} // namespace
} // namespace Varo

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4)
  {
    std::cerr << "usage: editor_snapshot MODULE.so OUTPUT.png [STATE]\n";
    return 2;
  }
  std::string error;
  const std::unique_ptr<Varo::VirtualDisplay> server = Varo::VirtualDisplay::Start(error);
  if (!server)
  {
    return Varo::Fail(error);
  }
  setenv("DISPLAY", server->Name().c_str(), 1);
  const std::unique_ptr<Varo::LoadedModule> module = Varo::LoadedModule::Load(argv[1], error);
  if (!module)
  {
    return Varo::Fail(error);
  }
  Display* display = XOpenDisplay(server->Name().c_str());
  if (display == nullptr)
  {
    return Varo::Fail("no connection to " + server->Name());
  }
  const int status = Varo::Snapshot(*module, display, argv[2], argc == 4 ? argv[3] : "");
  XCloseDisplay(display);
  return status;
}
