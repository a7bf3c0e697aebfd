// Three threads on one instance at once for a few seconds, as a host drives
// it: the audio thread processes blocks on every bus with automation at any
// offset, the product's own thread works as its editor or controller does,
// and the host's thread edits, reads, saves and restores. Under
// ThreadSanitizer any unguarded exchange shows; a watchdog turns a deadlock
// into a failure; and every value left at the end must be one that some
// thread set.
#include "stress/stressed_module.h"
#include "stress/worker.h"

#include "support/module_descriptions.h"

#include "hostlib/memory_stream.h"
#include "hostlib/parameter_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Varo::Testing
{
namespace
{
constexpr int block_size = 256;
// Automation and host edits use normalised values k / steps, so each thread
// can note every value it set in a few bits.
constexpr int steps = 4096;
using StepSet = std::bitset<steps + 1>;

double Step(int step)
{
  return static_cast<double>(step) / steps;
}

class ConcurrentUse : public testing::TestWithParam<std::string>
{
protected:
  ConcurrentUse()
    : module(MakeStressedModule()), description(module->description), audio_steps(description.automated.size()),
      host_steps(description.automated.size())
  {
    std::vector<Vst::SpeakerArrangement> arrangements[2];
    for (const BusFacts& bus : description.buses)
    {
      arrangements[bus.direction].push_back(bus.arrangement);
      for (Vst::int32 channel = 0; channel < bus.channels; ++channel)
      {
        buffers[bus.direction].emplace_back(block_size);
      }
    }
    processor().setBusArrangements(
      arrangements[Vst::kInput].data(), static_cast<Vst::int32>(arrangements[Vst::kInput].size()),
      arrangements[Vst::kOutput].data(), static_cast<Vst::int32>(arrangements[Vst::kOutput].size()));
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, block_size, 48000.0};
    processor().setupProcessing(setup);
    for (const BusFacts& bus : description.buses)
    {
      component().activateBus(Vst::kAudio, bus.direction, bus.index, 1);
    }
    component().setActive(1);
    // The host's records of the buses, pointing into the buffers.
    for (const Vst::BusDirection direction : {Vst::kInput, Vst::kOutput})
    {
      for (std::vector<double>& channel : buffers[direction])
      {
        pointers[direction].push_back(channel.data());
      }
      std::size_t first = 0;
      for (const BusFacts& bus : description.buses)
      {
        if (bus.direction == direction)
        {
          Vst::AudioBusBuffers record{};
          record.numChannels = bus.channels;
          record.channelBuffers64 = pointers[direction].data() + first;
          records[direction].push_back(record);
          first += static_cast<std::size_t>(bus.channels);
        }
      }
    }
  }

  ~ConcurrentUse() override
  {
    component().setActive(0);
    component().terminate();
  }

  Vst::IComponent& component() { return module->component(); }
  Vst::IAudioProcessor& processor() { return module->processor(); }
  Vst::IEditController& controller() { return module->controller(); }

  std::vector<std::uint8_t> State()
  {
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
    if (description.state_side == StateSide::controller)
    {
      controller().getState(stream.get());
    }
    else
    {
      component().getState(stream.get());
    }
    return stream->bytes();
  }

  bool Restore(std::vector<std::uint8_t> bytes, bool through_controller)
  {
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes));
    if (description.state_side == StateSide::controller)
    {
      return controller().setState(stream.get()) == Vst::kResultOk;
    }
    return (through_controller ? controller().setComponentState(stream.get()) : component().setState(stream.get())) ==
           Vst::kResultOk;
  }

  // One block of noise on every bus with a few automated controls, now and
  // then Bypass and what else the product takes; each step set is noted.
  bool ProcessBlock(std::mt19937& random)
  {
    changes->Clear();
    reported->Clear();
    std::uniform_int_distribution<int> step(0, steps);
    for (int change = static_cast<int>(random() % 4); change > 0; --change)
    {
      const std::size_t index = random() % description.automated.size();
      const int value = step(random);
      changes->AddChange(description.automated[index], static_cast<Vst::int32>(random() % block_size), Step(value));
      audio_steps[index].set(static_cast<std::size_t>(value));
    }
    if (random() % 16 == 0)
    {
      changes->AddChange(description.bypass, static_cast<Vst::int32>(random() % block_size),
                         random() % 2 == 0 ? 0.0 : 1.0);
    }
    module->OccasionalChanges(*changes, random);
    std::uniform_real_distribution<double> noise(-0.5, 0.5);
    for (std::vector<double>& channel : buffers[Vst::kInput])
    {
      std::generate(channel.begin(), channel.end(), [&] { return noise(random); });
    }
    Vst::ProcessData data{};
    data.symbolicSampleSize = Vst::kSample64;
    data.numSamples = block_size;
    data.numInputs = static_cast<Vst::int32>(records[Vst::kInput].size());
    data.numOutputs = static_cast<Vst::int32>(records[Vst::kOutput].size());
    data.inputs = records[Vst::kInput].data();
    data.outputs = records[Vst::kOutput].data();
    data.inputParameterChanges = changes.get();
    data.outputParameterChanges = reported.get();
    if (processor().process(data) != Vst::kResultOk)
    {
      return false;
    }
    return std::all_of(buffers[Vst::kOutput].begin(), buffers[Vst::kOutput].end(),
                       [](const std::vector<double>& channel) {
                         return std::all_of(channel.begin(), channel.end(), [](double x) { return std::isfinite(x); });
                       }) &&
           reported->getParameterCount() >= module->Meters();
  }

  bool SavedValuesInRange(const std::vector<std::uint8_t>& state)
  {
    const std::optional<std::vector<double>> values = module->ValuesIn(state);
    if (!values)
    {
      return false;
    }
    for (std::size_t index = 0; index < values->size(); ++index)
    {
      if (!module->InRange(index, (*values)[index]))
      {
        return false;
      }
    }
    return true;
  }

  // A host call: an edit, a read, a save, a restore (of a saved state or of
  // a new one on the same grid of values, some past the range ends, which
  // restoring limits to the ends), or one only this product answers.
  bool HostCall(std::mt19937& random)
  {
    std::uniform_int_distribution<int> step(0, steps);
    const std::size_t index = random() % description.automated.size();
    switch (random() % 8)
    {
    case 0:
    case 1:
    {
      const int value = step(random);
      if (module->ControllerEditsAreSettings())
      {
        host_steps[index].set(static_cast<std::size_t>(value));
      }
      return controller().setParamNormalized(description.automated[index], Step(value)) == Vst::kResultOk;
    }
    case 2:
    {
      const double normalized = controller().getParamNormalized(description.automated[index]);
      return normalized >= 0 && normalized <= 1;
    }
    case 3: saved = State(); return saved.size() == description.state_size && SavedValuesInRange(saved);
    case 4: return saved.empty() || Restore(saved, random() % 2 == 0);
    case 5:
    {
      std::vector<double> values;
      for (std::size_t control = 0; control < description.automated.size(); ++control)
      {
        const int value = step(random);
        host_steps[control].set(static_cast<std::size_t>(value));
        values.push_back(module->PlainOf(control, Step(value)));
        if (value == steps && random() % 2 == 0)
        {
          values.back() += 1000.0;
        }
      }
      return Restore(module->StateWith(values, random() % 2 == 0), random() % 2 == 0);
    }
    case 6:
      if (const std::optional<bool> answer = module->OwnHostCall(random))
      {
        return *answer;
      }
      return controller().getParamNormalized(description.bypass) >= 0;
    default: return controller().getParamNormalized(description.bypass) >= 0;
    }
  }

  // Whether `value` of the automated control at `index` is one that some
  // thread stored.
  bool WasSet(std::size_t index, double value)
  {
    if (value == module->Default(index) || module->ThirdThreadSet(index, value))
    {
      return true;
    }
    for (const std::vector<StepSet>* sets : {&audio_steps, &host_steps})
    {
      const StepSet& set = (*sets)[index];
      for (int step = 0; step <= steps; ++step)
      {
        if (set.test(static_cast<std::size_t>(step)) && module->PlainOf(index, Step(step)) == value)
        {
          return true;
        }
      }
    }
    return false;
  }

  std::unique_ptr<StressedModule> module;
  const ModuleDescription& description;
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(8, 8);
  Ptr<ParameterChanges> reported = MakeObject<ParameterChanges>(16, 4);
  // Each direction's channels, bus after bus.
  std::array<std::vector<std::vector<double>>, 2> buffers;
  std::array<std::vector<double*>, 2> pointers;
  std::array<std::vector<Vst::AudioBusBuffers>, 2> records;
  // The host's thread only.
  std::vector<std::uint8_t> saved;
  // Written by one thread each, read after they stopped.
  std::vector<StepSet> audio_steps;
  std::vector<StepSet> host_steps;
};

TEST_P(ConcurrentUse, AudioOwnAndHostThreadsLeaveOnlyValuesTheySet)
{
  Worker workers[] = {
    {"audio", std::chrono::microseconds(100), [this](std::mt19937& random) { return ProcessBlock(random); }},
    {module->ThirdThread(), std::chrono::microseconds(300),
     [this](std::mt19937& random) { return module->ThirdThreadCall(random); }},
    {"host", std::chrono::microseconds(300), [this](std::mt19937& random) { return HostCall(random); }},
  };
  RunSideBySide(workers);

  const std::optional<std::vector<double>> values = module->ValuesIn(State());
  ASSERT_TRUE(values.has_value());
  for (std::size_t index = 0; index < values->size(); ++index)
  {
    EXPECT_TRUE(WasSet(index, (*values)[index]))
      << "parameter " << description.automated[index] << " holds " << (*values)[index];
  }
}

INSTANTIATE_TEST_SUITE_P(Module, ConcurrentUse, testing::Values(StressedProduct()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
} // namespace
} // namespace Varo::Testing
