// VaroGate on three threads at once, as a host drives it: the audio thread
// processes stereo blocks with a sidechain, automation at any offset and
// output changes; the controller thread edits, reads values and texts, and
// saves and restores the editor's state; the host's thread saves and
// restores the component state, through both halves. Under ThreadSanitizer
// any unguarded exchange shows; a watchdog turns a deadlock into a failure;
// and every value left at the end must be one that some thread set.
#include "worker.h"

#include "gate/binding/gate_plugin.h"
#include "gate/gate_parameters.h"
#include "gate/gate_state.h"
#include "host/stream_bytes.h"
#include "host/vst3/ref_counted.h"
#include "tools/hostlib/host_application.h"
#include "tools/hostlib/memory_stream.h"
#include "tools/hostlib/parameter_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <mutex>
#include <vector>

namespace Varo::Testing
{
namespace
{
// The continuous controls from Threshold to Release take part.
constexpr int parameter_count = 8;
constexpr int block_size = 256;
// Values are normalised k / steps, so each thread can note every value it set.
constexpr int steps = 1024;
using StepSets = std::array<std::bitset<steps + 1>, parameter_count>;

// Exact, as 1024 is a power of two; the same step gives the same double wherever it is computed.
double Step(int step) { return static_cast<double>(step) / steps; }

// The plain value the gate's own parameter table gives for a step, so that WasSet can compare with
// == and needs no tolerance.
double PlainOf(int id, int step) { return GateParameters()[static_cast<std::size_t>(id)].plain(Step(step)); }

class NullHandler final : public RefCounted<Vst::IComponentHandler>
{
public:
  Vst::tresult beginEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult performEdit(Vst::ParamID, Vst::ParamValue) override { return Vst::kResultOk; }
  Vst::tresult endEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult restartComponent(Vst::int32) override
  {
    restarts.fetch_add(1, std::memory_order_relaxed);
    return Vst::kResultOk;
  }
  // Atomic, so that calls from several threads at once are counted without a data race.
  std::atomic<long> restarts{0};
};

class GateConcurrentUse : public testing::Test
{
protected:
  GateConcurrentUse()
  {
    // The order is the one VST 3 asks for: initialise, connect the handler, fix buses and setup
    // while inactive, activate last. The activated input bus 1 is the sidechain.
    gate->initialize(host.get());
    gate->setComponentHandler(handler.get());
    Vst::SpeakerArrangement inputs[] = {Vst::kStereo, Vst::kStereo};
    Vst::SpeakerArrangement output = Vst::kStereo;
    gate->setBusArrangements(inputs, 2, &output, 1);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, block_size, 48000.0};
    gate->setupProcessing(setup);
    gate->activateBus(Vst::kAudio, Vst::kInput, 1, 1);
    gate->setActive(1);
    for (std::vector<double>& channel : buffers)
    {
      // Sized before the threads start and not resized later, so the audio thread only refills the
      // channels.
      channel.resize(block_size);
    }
  }

  ~GateConcurrentUse() override { gate->terminate(); }

  // IComponent and IEditController both declare getState and setState. This picks the component's,
  // while ControllerCall casts to IEditController for the editor's.
  Vst::IComponent& component() { return *gate; }

  // One block on the audio thread. The result is false if processing fails, an output sample is
  // not finite or fewer than six parameters report a change.
  bool ProcessBlock(std::mt19937& random)
  {
    changes->Clear();
    reported->Clear();
    std::uniform_int_distribution<int> step(0, steps);
    for (int change = static_cast<int>(random() % 4); change > 0; --change)
    {
      const auto id = static_cast<int>(random() % parameter_count);
      const int value = step(random);
      changes->AddChange(static_cast<Vst::ParamID>(id), static_cast<Vst::int32>(random() % block_size), Step(value));
      // Noted even if a later change to the same parameter replaces it within the block. The sets
      // may hold more than what took effect; they must not hold less, or WasSet would reject a
      // valid value.
      audio_steps[static_cast<std::size_t>(id)].set(static_cast<std::size_t>(value));
    }
    // Bypass and the sidechain switch are not noted, as the final check covers IDs 0 to 7 only.
    if (random() % 16 == 0)
    {
      changes->AddChange(gate_bypass, static_cast<Vst::int32>(random() % block_size), random() % 2 == 0 ? 0.0 : 1.0);
    }
    if (random() % 32 == 0)
    {
      changes->AddChange(gate_sidechain, 0, random() % 2 == 0 ? 0.0 : 1.0);
    }
    std::uniform_real_distribution<double> noise(-0.5, 0.5);
    for (std::vector<double>& channel : buffers)
    {
      std::generate(channel.begin(), channel.end(), [&] { return noise(random); });
    }
    // The six buffers serve in pairs: 0 and 1 as the main input, 2 and 3 as the sidechain, 4 and 5
    // as the output.
    double* main[] = {buffers[0].data(), buffers[1].data()};
    double* key[] = {buffers[2].data(), buffers[3].data()};
    double* out[] = {buffers[4].data(), buffers[5].data()};
    Vst::AudioBusBuffers inputs[2]{};
    Vst::AudioBusBuffers output{};
    inputs[0].numChannels = inputs[1].numChannels = output.numChannels = 2;
    inputs[0].channelBuffers64 = main;
    inputs[1].channelBuffers64 = key;
    output.channelBuffers64 = out;
    Vst::ProcessData data{};
    data.symbolicSampleSize = Vst::kSample64;
    data.numSamples = block_size;
    data.numInputs = 2;
    data.numOutputs = 1;
    data.inputs = inputs;
    data.outputs = &output;
    data.inputParameterChanges = changes.get();
    data.outputParameterChanges = reported.get();
    if (gate->process(data) != Vst::kResultOk)
    {
      return false;
    }
    return std::all_of(buffers[4].begin(), buffers[4].end(), [](double x) { return std::isfinite(x); }) &&
           reported->getParameterCount() >= 6;
  }

  bool ControllerCall(std::mt19937& random)
  {
    // Picks among 28 IDs with equal chance, 0 to 21 and 100 to 105. The first draw chooses the
    // group in the ratio 22 to 6, the second the ID within it.
    const auto id = static_cast<Vst::ParamID>(random() % 28 < 22 ? random() % 22 : 100 + random() % 6);
    switch (random() % 5)
    {
    case 0: {
      const double value = static_cast<double>(random() % 1001) / 1000;
      // These edits are not noted, because the final check reads the component's state. Should one
      // leak into it, a value such as 0.333 lies on no step of 1/1024 and WasSet would refuse it.
      return gate->setParamNormalized(id, value) == Vst::kResultOk;
    }
    case 1: {
      const double value = gate->getParamNormalized(id);
      return value >= 0 && value <= 1;
    }
    case 2: {
      Vst::String128 text{};
      // The value is fetched once and handed on, so the text belongs to that value even if another
      // thread changes the parameter in between.
      return gate->getParamStringByValue(id, gate->getParamNormalized(id), text) == Vst::kResultOk && text[0] != 0;
    }
    case 3: {
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
      return static_cast<Vst::IEditController&>(*gate).getState(stream.get()) == Vst::kResultOk &&
             stream->bytes().size() == 12;
    }
    default: {
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>(GateEditorStateBytes({125}));
      return static_cast<Vst::IEditController&>(*gate).setState(stream.get()) == Vst::kResultOk;
    }
    }
  }

  bool HostCall(std::mt19937& random)
  {
    switch (random() % 4)
    {
    case 0: {
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
      if (component().getState(stream.get()) != Vst::kResultOk)
      {
        return false;
      }
      // Taken after getState has returned and held just for the copy, so no call into the gate
      // runs under this lock and it cannot take part in a deadlock with locks inside the gate.
      const std::lock_guard lock(saved_lock);
      saved = stream->bytes();
      // 264 bytes, whatever the other threads were changing during the save.
      return saved.size() == 12 + 21 * 12;
    }
    case 1: {
      std::vector<std::uint8_t> bytes;
      {
        const std::lock_guard lock(saved_lock);
        bytes = saved;
      }
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>(bytes);
      // Before the first save there is nothing to restore, and the call counts as a success. A
      // saved state needs no noting: its values were noted when they were set, or are defaults.
      return bytes.empty() || component().setState(stream.get()) == Vst::kResultOk;
    }
    // Takes two of the four draws, so half of the host's calls bring in a new state.
    default: {
      // A new state on the same grid of normalised values.
      GateControlValues values = DefaultControlValues();
      std::uniform_int_distribution<int> step(0, steps);
      for (int id = 0; id < parameter_count; ++id)
      {
        const int value = step(random);
        // Noted for both routes below, although only setState addresses the component; an extra
        // entry does no harm.
        host_steps[static_cast<std::size_t>(id)].set(static_cast<std::size_t>(value));
        values[static_cast<std::size_t>(id)] = PlainOf(id, value);
      }
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>(GateStateBytes(values));
      return (random() % 2 == 0 ? component().setState(stream.get()) : gate->setComponentState(stream.get())) ==
             Vst::kResultOk;
    }
    }
  }

  bool WasSet(int id, double value)
  {
    // A control may never have been touched during the run, so its default is valid as well.
    if (value == GateParameters()[static_cast<std::size_t>(id)].default_value)
    {
      return true;
    }
    for (const StepSets* sets : {&audio_steps, &host_steps})
    {
      for (int step = 0; step <= steps; ++step)
      {
        // The bit is tested first, which spares the conversion for steps nobody used. A value that
        // matches no noted step was mixed from two writes or altered on the way.
        if ((*sets)[static_cast<std::size_t>(id)].test(static_cast<std::size_t>(step)) && PlainOf(id, step) == value)
        {
          return true;
        }
      }
    }
    return false;
  }

  Ptr<HostApplication> host = MakeObject<HostApplication>();
  Ptr<NullHandler> handler = MakeObject<NullHandler>();
  Ptr<GatePlugin> gate = Ptr<GatePlugin>::adopt(new GatePlugin());
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(8, 8);
  Ptr<ParameterChanges> reported = MakeObject<ParameterChanges>(16, 4);
  // Two channels each for the main input, the sidechain and the output.
  std::array<std::vector<double>, 6> buffers;
  std::mutex saved_lock;
  std::vector<std::uint8_t> saved;
  // Written by one thread each, read after they stopped.
  StepSets audio_steps{};
  StepSets host_steps{};
};

TEST_F(GateConcurrentUse, AudioControllerAndHostThreadsLeaveOnlyValuesTheySet)
{
  Worker workers[] = {
    {"audio", std::chrono::microseconds(100), [this](std::mt19937& random) { return ProcessBlock(random); }},
    {"controller", std::chrono::microseconds(300), [this](std::mt19937& random) { return ControllerCall(random); }},
    {"host", std::chrono::microseconds(300), [this](std::mt19937& random) { return HostCall(random); }},
  };
  // The sets and the final state are read without a lock below, which is sound only once the
  // workers have finished.
  RunSideBySide(workers);

  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  ASSERT_EQ(component().getState(stream.get()), Vst::kResultOk);
  // Saving leaves the position behind the last byte; reading has to begin at the first.
  stream->Rewind();
  const std::optional<GateControlValues> values = ReadGateState(
      [&](std::uint8_t* buffer, std::size_t count) { return ReadStream(*stream, buffer, count); });
  // Stops the test if the state cannot be read, since the loop dereferences the optional.
  ASSERT_TRUE(values.has_value());
  for (int id = 0; id < parameter_count; ++id)
  {
    EXPECT_TRUE(WasSet(id, (*values)[static_cast<std::size_t>(id)])) << "parameter " << id;
  }
}
} // namespace
} // namespace Varo::Testing
