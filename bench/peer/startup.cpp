// Built into varo_peer_bench; run it as peer_bench.cpp's first lines say
// (<build>/bench/varo_peer_bench after scripts/setup bench).
#include "bench/peer/startup.h"

#include "bench/bench_signals.h"
#include "hostlib/bus_layout.h"
#include "hostlib/lv2/lv2_host.h"
#include "hostlib/module.h"
#include "hostlib/parameter_changes.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/iaudio_processor.h"
#include "plugin/abi/icomponent.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Varo::Bench
{
namespace
{
using Clock = std::chrono::steady_clock;
// NaN compares unequal even to itself, so a reader has to test for a missing step with std::isnan.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// Moves `start` to the moment just read, so successive calls time adjoining steps without gap or
// overlap: with a start at 0 ms, calls at 3 ms and 5 ms return 0.003 and 0.002.
double Since(Clock::time_point& start)
{
  const Clock::time_point now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - start).count();
  start = now;
  return seconds;
}

void Require(Vst::tresult result, const char* step)
{
  // Any code but kResultOk throws, kNotImplemented included; a step where that answer is
  // acceptable must test for it first.
  if (result != Vst::kResultOk)
  {
    throw std::runtime_error(std::string("The plug-in refused ") + step);
  }
}

// One instance, from createInstance to its first block, and what a host
// undoes when it removes it.
class TimedInstance
{
public:
  // The initializer list makes the noise, the output buffer and the change lists before the clock
  // starts, so no step pays for them.
  TimedInstance(std::shared_ptr<const Module> module, double sample_rate, std::int32_t block, StartupTimes& times)
    : input(NoiseOf<float>(static_cast<std::size_t>(block))), output(static_cast<std::size_t>(block)),
      input_changes(MakeObject<ParameterChanges>(32, 4)), output_changes(MakeObject<ParameterChanges>(32, 4))
  {
    Clock::time_point start = Clock::now();
    // Emplaced here rather than in the initializer list, so that its construction falls inside the
    // create step.
    instance.emplace(std::move(module));
    times[startup_create] = Since(start);
    instance->Initialize();
    times[startup_initialize] = Since(start);

    Vst::IAudioProcessor& processor = *instance->processor();
    Vst::SpeakerArrangement mono = ArrangementFor(1);
    Vst::SpeakerArrangement mono_out = mono;
    // Bus arrangements and the process setup have to come before setActive, since VST 3 lets them
    // change only while the component is inactive.
    Require(processor.setBusArrangements(&mono, 1, &mono_out, 1), "mono buses");
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, block, sample_rate};
    Require(processor.setupProcessing(setup), "setupProcessing");
    times[startup_setup] = Since(start);

    Vst::IComponent& component = *instance->component();
    Require(component.activateBus(Vst::kAudio, Vst::kInput, 0, true), "activating its input");
    Require(component.activateBus(Vst::kAudio, Vst::kOutput, 0, true), "activating its output");
    Require(component.setActive(true), "setActive");
    active = true;
    const Vst::tresult processing = processor.setProcessing(true);
    // Plug-ins with nothing to do here may answer kNotImplemented, which Require would turn into a
    // failure.
    if (processing != Vst::kNotImplemented)
    {
      Require(processing, "setProcessing");
    }
    times[startup_activate] = Since(start);

    // A bus takes an array of channel pointers; with one channel, the address of a local pointer
    // serves as that array.
    Vst::Sample32* input_channel = input.data();
    Vst::Sample32* output_channel = output.data();
    Vst::AudioBusBuffers input_bus{1, 0, {&input_channel}};
    Vst::AudioBusBuffers output_bus{1, 0, {&output_channel}};
    // Value-initialised, so that the fields not set below, such as the event lists and the process
    // context, are null.
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = block;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input_bus;
    data.outputs = &output_bus;
    data.inputParameterChanges = input_changes.get();
    data.outputParameterChanges = output_changes.get();
    Require(processor.process(data), "its first block");
    times[startup_first_block] = Since(start);
  }

  // Undoes the last two steps in reverse order: processing stops before the component is
  // deactivated. The results are ignored, as a destructor should not throw.
  ~TimedInstance()
  {
    if (active)
    {
      instance->processor()->setProcessing(false);
      instance->component()->setActive(false);
    }
  }

  TimedInstance(const TimedInstance&) = delete;
  TimedInstance& operator=(const TimedInstance&) = delete;

private:
  std::vector<float> input;
  std::vector<float> output;
  Ptr<ParameterChanges> input_changes;
  Ptr<ParameterChanges> output_changes;
  // Declared after the buffers and change lists, so it is destroyed before them.
  std::optional<PluginInstance> instance;
  bool active = false;
};

// The LV2 counterpart, from instantiate to its first block.
struct TimedLv2Instance
{
  // Writes only create, activate and first block; initialize and setup keep the NaN that the
  // caller filled in.
  TimedLv2Instance(Lv2World& world, const std::string& uri, double sample_rate, std::int32_t block, StartupTimes& times)
    : input(NoiseOf<float>(static_cast<std::size_t>(block))), output(static_cast<std::size_t>(block))
  {
    Clock::time_point start = Clock::now();
    instance = std::make_unique<Lv2Instance>(world, uri, sample_rate, block);
    times[startup_create] = Since(start);
    instance->Activate();
    times[startup_activate] = Since(start);
    const float* in = input.data();
    float* out = output.data();
    instance->Run(static_cast<std::uint32_t>(block), &in, &out);
    times[startup_first_block] = Since(start);
  }

  std::vector<float> input;
  std::vector<float> output;
  // Declared last so that it goes before the buffers its ports may still point to.
  std::unique_ptr<Lv2Instance> instance;
};

StartupTimes NoSteps()
{
  StartupTimes times;
  times.fill(none);
  return times;
}

// Reads exactly `size` bytes, or fewer at the end of the pipe.
std::size_t ReadAll(int descriptor, void* data, std::size_t size)
{
  // A pipe may deliver less than was asked for, so reading goes on until `size` bytes, the end or
  // an error; the caller tells these apart by the count.
  std::size_t done = 0;
  while (done < size)
  {
    const ssize_t got = read(descriptor, static_cast<char*>(data) + done, size - done);
    if (got <= 0)
    {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// The sample crosses the pipe as raw bytes, which works because it holds nothing but doubles: two
// arrays of six, 96 bytes at 8 bytes each. A pointer or a string in it would mean nothing to the
// parent.
StartupSample InChild(const StartupProbe& probe)
{
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0)
  {
    throw std::runtime_error("No pipe for a start-up child");
  }
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0)
  {
    throw std::runtime_error("Cannot fork a start-up child");
  }
  if (child == 0)
  {
    close(pipe_ends[0]);
    int status = 0;
    try
    {
      const StartupSample sample = probe();
      status = write(pipe_ends[1], &sample, sizeof(sample)) == static_cast<ssize_t>(sizeof(sample)) ? 0 : 1;
    }
    catch (const std::exception& error)
    {
      std::fprintf(stderr, "start-up child: %s\n", error.what());
      status = 1;
    }
    close(pipe_ends[1]);
    // _exit does not flush stdio, so the error message or a probe's output could be lost without
    // this.
    std::fflush(nullptr);
    // No exit handlers: they belong to the parent's copy of this process.
    _exit(status);
  }
  // While the parent held a write end, a child that died early would never produce an end of file,
  // and ReadAll would block.
  close(pipe_ends[1]);
  StartupSample sample{};
  const std::size_t got = ReadAll(pipe_ends[0], &sample, sizeof(sample));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal has no exit status, hence WIFEXITED before WEXITSTATUS.
  if (got != sizeof(sample) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
  {
    throw std::runtime_error("A start-up child failed");
  }
  return sample;
}
} // namespace

// Children run one at a time, since InChild waits for each: 5 repetitions fork 6 children, and 0
// still runs the untimed one and returns an empty vector.
std::vector<StartupSample> InFreshProcesses(const StartupProbe& probe, int repetitions)
{
  InChild(probe);
  std::vector<StartupSample> samples;
  for (int repetition = 0; repetition < repetitions; ++repetition)
  {
    samples.push_back(InChild(probe));
  }
  return samples;
}

StartupSample Vst3Startup(const std::filesystem::path& module_path, double sample_rate, std::int32_t block)
{
  StartupSample sample{NoSteps(), NoSteps()};
  Clock::time_point start = Clock::now();
  auto module = std::make_shared<const Module>(module_path);
  sample.first[startup_load] = Since(start);
  // `first` stays alive while `second` is timed, and both are torn down after the last
  // measurement, second before first.
  const TimedInstance first(module, sample_rate, block, sample.first);
  const TimedInstance second(module, sample_rate, block, sample.second);
  return sample;
}

StartupSample Lv2Startup(const std::string& uri, double sample_rate, std::int32_t block)
{
  StartupSample sample{NoSteps(), NoSteps()};
  Clock::time_point start = Clock::now();
  // Declared before the instances that take it by reference, so it outlives them.
  Lv2World world;
  world.Plugin(uri);
  sample.first[startup_load] = Since(start);
  const TimedLv2Instance first(world, uri, sample_rate, block, sample.first);
  const TimedLv2Instance second(world, uri, sample_rate, block, sample.second);
  return sample;
}
} // namespace Varo::Bench
