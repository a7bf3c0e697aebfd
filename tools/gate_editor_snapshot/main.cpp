// Opens VaroGate's editor from the built module in a window of a private X
// server, as a Linux host would, after running a few seconds of drum hits
// over a noise floor through the plug-in with Learn switched on, and saves
// what the window shows as a PNG:
//   gate_editor_snapshot MODULE OUTPUT.png [SCALE_PERCENT [STATE RECORDING]]
// The scale goes to the view as the host's content scale. Given a saved state
// and a recording (scripts/demo's), the plug-in takes that state instead and
// hears the recording, so that the picture shows the settings it was
// rendered with.
#include "tools/view_host/linux/editor_snapshot.h"

#include "hostlib/host_error.h"
#include "hostlib/memory_stream.h"
#include "hostlib/module.h"
#include "hostlib/mono_processing.h"
#include "hostlib/parameter_changes.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/interfaces.h"

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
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

// The first channel of a recording at the snapshot's rate.
std::vector<float> Recording(const std::string& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
  }
  std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  if (info.samplerate != static_cast<int>(sample_rate))
  {
    throw std::runtime_error(path + " is not at 48000 Hz");
  }
  std::vector<float> samples(static_cast<std::size_t>(read));
  for (std::size_t frame = 0; frame < samples.size(); ++frame)
  {
    samples[frame] = frames[frame * static_cast<std::size_t>(info.channels)];
  }
  return samples;
}

void RestoreState(PluginInstance& instance, const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes));
  if (!file || instance.component()->setState(stream.get()) != Vst::kResultOk)
  {
    throw std::runtime_error("the plug-in did not take the state in " + path);
  }
}

// Without a state: drum hits with Learn on. With one: the recording, and no Learn.
struct Scene
{
  std::string state;
  std::string recording;
};

void Snapshot(const std::string& module_path, Display* display, const std::string& output, int scale,
              const Scene& scene)
{
  const auto module = std::make_shared<const Module>(module_path);
  PluginInstance instance(module);
  instance.Initialize();
  Vst::IEditController* controller = instance.controller();
  if (controller == nullptr)
  {
    throw std::runtime_error("the plug-in has no edit controller");
  }
  const bool learning = scene.state.empty();
  if (!learning)
  {
    RestoreState(instance, scene.state);
  }
  const auto play = [&](RunLoopFrame& frame)
  {
    MonoProcessing processing(instance, {sample_rate, block, Vst::kSample32, Vst::kRealtime});
    const std::vector<float> input = learning ? Drums() : Recording(scene.recording);
    std::vector<float> processed(block);
    const Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(4, 4);
    for (std::size_t start = 0; start + block <= input.size(); start += block)
    {
      changes->Clear();
      if (start == 0 && learning)
      {
        changes->AddChange(learn, 0, 1.0);
      }
      processing.Process(std::span(input).subspan(start, block), processed, changes.get());
      // The editor takes the levels in on its own refresh ticks.
      if ((start / block) % 16 == 15)
      {
        frame.Run(std::chrono::milliseconds(1));
      }
    }
  };
  SnapshotEditor(*controller, display, output, {.scale_percent = scale, .while_shown = play});
}
} // namespace
} // namespace Varo

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4 && argc != 6)
  {
    std::cerr << "usage: gate_editor_snapshot MODULE OUTPUT.png [SCALE_PERCENT [STATE RECORDING]]\n";
    return 2;
  }
  const int scale = argc >= 4 ? std::atoi(argv[3]) : 100;
  const Varo::Scene scene = argc == 6 ? Varo::Scene{argv[4], argv[5]} : Varo::Scene{};
  return Varo::RunOnVirtualDisplay("gate_editor_snapshot", 1400, 800,
                                   [&](Display* display) { Varo::Snapshot(argv[1], display, argv[2], scale, scene); });
}
