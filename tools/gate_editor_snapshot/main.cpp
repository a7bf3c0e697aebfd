// Opens VaroGate's editor from the built module in a window of a private X
// server, as a Linux host would, after running a few seconds of drum hits
// over a noise floor through the plug-in with Learn switched on, and saves
// what the window shows as a PNG:
//   gate_editor_snapshot MODULE OUTPUT.png [SCALE_PERCENT]
// The scale goes to the view as the host's content scale.
#include "host_window.h"
#include "run_loop_frame.h"
#include "virtual_display.h"

#include "host/vst3/interfaces.h"
#include "tools/hostlib/host_error.h"
#include "tools/hostlib/mono_processing.h"
#include "tools/hostlib/module.h"
#include "tools/hostlib/parameter_changes.h"
#include "tools/hostlib/plugin_instance.h"

#include <X11/Xlib.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace Varo
{
namespace
{
constexpr double sample_rate = 48000;
constexpr int block = 480;
constexpr double seconds = 4.5;
// Learn's ID in VaroGate's parameter table.
constexpr Vst::ParamID learn = 18;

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
  std::cerr << "gate_editor_snapshot: " << message << "\n";
  return 1;
}

// Two hits a second, a low thump with a noisy crack decaying over about
// 80 ms, over steady noise at about -62 dBFS.
std::vector<float> Drums()
{
  std::vector<float> samples(static_cast<std::size_t>(seconds * sample_rate));
  std::uint32_t noise = 2024;
  const auto next_noise = [&noise]
  {
    noise = noise * 1664525u + 1013904223u;
    return static_cast<double>(noise >> 8) / 8388608.0 - 1;
  };
  for (std::size_t index = 0; index < samples.size(); ++index)
  {
    const double time = static_cast<double>(index) / sample_rate;
    const double since = std::fmod(time + 0.35, 0.5);
    const double envelope = 0.5 * std::exp(-since / 0.08);
    const double hit = envelope * (0.7 * std::sin(2 * 3.141592653589793 * 90 * since) + 0.3 * next_noise());
    samples[index] = static_cast<float>(hit + 0.0012 * next_noise());
  }
  return samples;
}

int Snapshot(const std::string& module_path, Display* display, const std::string& output, int scale)
{
  const auto module = std::make_shared<const Module>(module_path);
  PluginInstance instance(module);
  instance.Initialize();
  Vst::IEditController* controller = instance.controller();
  if (controller == nullptr)
  {
    return Fail("the plug-in has no edit controller");
  }
  const Ptr<Vst::IPlugView> view = Ptr<Vst::IPlugView>::adopt(controller->createView("editor"));
  if (!view || view->isPlatformTypeSupported(Vst::kPlatformTypeX11EmbedWindowID) != Vst::kResultTrue)
  {
    return Fail("the plug-in has no X11 editor view");
  }
  if (const auto scaling = view.query<Vst::IPlugViewContentScaleSupport>())
  {
    scaling->setContentScaleFactor(static_cast<float>(scale) / 100.0f);
  }
  Vst::ViewRect size{};
  view->getSize(&size);
  int status = 0;
  {
    const X11HostWindow window(display, 0, 0, size.right - size.left, size.bottom - size.top);
    const Ptr<RunLoopFrame> frame = MakeObject<RunLoopFrame>();
    view->setFrame(frame.get());
    view->attached(window.ParentHandle(), Vst::kPlatformTypeX11EmbedWindowID);
    frame->Run(std::chrono::milliseconds(100));
    {
      MonoProcessing processing(instance, {sample_rate, block, Vst::kSample32, Vst::kRealtime});
      const std::vector<float> input = Drums();
      std::vector<float> output(block);
      const Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(4, 4);
      for (std::size_t start = 0; start + block <= input.size(); start += block)
      {
        changes->Clear();
        if (start == 0)
        {
          changes->AddChange(learn, 0, 1.0);
        }
        processing.Process(std::span(input).subspan(start, block), output, changes.get());
        // The editor takes the levels in on its own refresh ticks.
        if ((start / block) % 16 == 15)
        {
          frame->Run(std::chrono::milliseconds(1));
        }
      }
    }
    frame->Run(std::chrono::milliseconds(300));
    if (!WritePng(window.Capture(), output))
    {
      status = Fail("could not write " + output);
    }
    view->removed();
    view->setFrame(nullptr);
  }
  return status;
}
} // namespace
} // namespace Varo

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4)
  {
    std::cerr << "usage: gate_editor_snapshot MODULE OUTPUT.png [SCALE_PERCENT]\n";
    return 2;
  }
  std::string error;
  const std::unique_ptr<Varo::VirtualDisplay> server = Varo::VirtualDisplay::Start(error, 1400, 800);
  if (!server)
  {
    return Varo::Fail(error);
  }
  setenv("DISPLAY", server->Name().c_str(), 1);
  Display* display = XOpenDisplay(server->Name().c_str());
  if (display == nullptr)
  {
    return Varo::Fail("no connection to " + server->Name());
  }
  int status = 0;
  try
  {
    status = Varo::Snapshot(argv[1], display, argv[2], argc == 4 ? std::atoi(argv[3]) : 100);
  }
  catch (const std::exception& failure)
  {
    status = Varo::Fail(failure.what());
  }
  XCloseDisplay(display);
  return status;
}
