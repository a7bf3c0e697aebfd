// The audio thread processes blocks with automation, the editor thread turns
// knobs through the Editor object, and the host's thread edits, reads, saves
// and restores, all on one instance at once for a few seconds. Under
// ThreadSanitizer any unguarded exchange shows; a watchdog turns a deadlock
// into a failure; and every value left at the end must be one that some
// thread set.
#include "support/bound_expander.h"
#include "support/mono_block.h"
#include "worker.h"

#include "host/vst3/component_handler.h"
#include "host/vst3/ref_counted.h"
#include "expander/editor_layout.h"
#include "tools/hostlib/memory_stream.h"
#include "tools/hostlib/parameter_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Varo::Testing
{
namespace
{
constexpr int parameter_count = 5;
constexpr int block_size = 256;
// Automation and host edits use normalised values k / steps, so each thread
// can note every value it set in a few bits.
constexpr int steps = 4096;
using StepSet = std::bitset<steps + 1>;
using StepSets = std::array<StepSet, parameter_count>;

double Step(int step) { return static_cast<double>(step) / steps; }

// Notes what the editor reports: the normalised values of its edits, on the
// editor's thread only.
class EditRecorder final : public RefCounted<Vst::IComponentHandler>
{
public:
  EditRecorder() { values.reserve(1 << 20); }

  Vst::tresult beginEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue normalized) override
  {
    values.push_back({id, normalized});
    return Vst::kResultOk;
  }
  Vst::tresult endEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult restartComponent(Vst::int32) override { return Vst::kResultOk; }

  struct Edit
  {
    Vst::ParamID id;
    double normalized;
  };
  std::vector<Edit> values;
};

class ConcurrentUse : public testing::Test
{
protected:
  ConcurrentUse()
  {
    Vst3Plugin& binding = expander.binding();
    binding.setComponentHandler(recorder.get());
    Vst::SpeakerArrangement mono = Vst::kMono;
    binding.setBusArrangements(&mono, 1, &mono, 1);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, block_size, 48000.0};
    binding.setupProcessing(setup);
    binding.activateBus(Vst::kAudio, Vst::kInput, 0, 1);
    binding.activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
    binding.setActive(1);
  }

  // One block of noise with a few automated parameters, now and then Bypass
  // or the preset; each plain value stored is noted.
  bool ProcessBlock(std::mt19937& random)
  {
    changes->Clear();
    std::uniform_int_distribution<int> step(0, steps);
    std::uniform_int_distribution<int> parameter(0, parameter_count - 1);
    for (int change = random() % 4; change > 0; --change)
    {
      const int index = parameter(random);
      const int value = step(random);
      changes->AddChange(static_cast<Vst::ParamID>(index), static_cast<Vst::int32>(random() % block_size), Step(value));
      audio_steps[static_cast<std::size_t>(index)].set(static_cast<std::size_t>(value));
    }
    if (random() % 16 == 0)
    {
      changes->AddChange(Vst3Plugin::bypass_id, 0, random() % 2 == 0 ? 0.0 : 1.0);
    }
    if (random() % 64 == 0)
    {
      changes->AddChange(Vst3Plugin::preset_id, 0, 0.0);
    }
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (double& sample : audio.input)
    {
      sample = noise(random);
    }
    audio.data.inputParameterChanges = changes.get();
    if (expander.binding().process(audio.data) != Vst::kResultOk)
    {
      return false;
    }
    return std::all_of(audio.output.begin(), audio.output.end(), [](double sample) { return std::isfinite(sample); });
  }

  // A knob gesture: press, a few drags, release; or a wheel turn or a
  // double-click. The values reach the plug-in through SetParamFromEditor.
  bool TurnKnob(std::mt19937& random)
  {
    Editor& editor = *expander.plugin().GetEditor();
    const int knob = static_cast<int>(random() % parameter_count);
    constexpr int knob_size = 43;
    const int x = EditorLayout::knob_lefts[static_cast<std::size_t>(knob)] + knob_size / 2;
    int y = EditorLayout::knob_top + knob_size / 2;
    const MouseModifiers modifiers{.left = true, .shift = random() % 4 == 0};
    switch (random() % 4)
    {
    case 0: editor.OnMouseWheel(x, y, modifiers, static_cast<int>(random() % 7) - 3); break;
    case 1: editor.OnMouseDoubleClick(x, y, modifiers); break;
    default:
      editor.OnMouseDown(x, y, modifiers);
      for (int move = static_cast<int>(random() % 6); move > 0; --move)
      {
        y += static_cast<int>(random() % 61) - 30;
        editor.OnMouseDrag(x, y, modifiers);
      }
      editor.OnMouseUp(x, y, modifiers);
      break;
    }
    if (const std::optional<Rect> area = editor.DirtyArea())
    {
      editor.Paint(*area);
    }
    return true;
  }

  // A host call on the controller side: an edit, a read, a save, a restore
  // (of a saved state or of a new one) or a preset change.
  bool HostCall(std::mt19937& random)
  {
    Vst3Plugin& binding = expander.binding();
    PluginBase& plugin = expander.plugin();
    std::uniform_int_distribution<int> step(0, steps);
    const auto index = static_cast<int>(random() % parameter_count);
    switch (random() % 8)
    {
    case 0:
    case 1: {
      const int value = step(random);
      host_steps[static_cast<std::size_t>(index)].set(static_cast<std::size_t>(value));
      return binding.setParamNormalized(static_cast<Vst::ParamID>(index), Step(value)) == Vst::kResultOk;
    }
    case 2: {
      const double normalized = binding.getParamNormalized(static_cast<Vst::ParamID>(index));
      return normalized >= 0 && normalized <= 1;
    }
    case 3:
      saved = expander.State();
      return saved.size() == 44 && SavedValuesInRange(saved);
    case 4: {
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>(saved);
      return saved.empty() || expander.controller().setState(stream.get()) == Vst::kResultOk;
    }
    case 5: {
      // Plain values on the same grid of normalised values, some past the
      // range ends, which restoring limits to the ends.
      std::vector<std::uint8_t> state;
      for (int parameter = 0; parameter < parameter_count; ++parameter)
      {
        const int value = step(random);
        host_steps[static_cast<std::size_t>(parameter)].set(static_cast<std::size_t>(value));
        const Parameter& record = *plugin.GetParam(parameter);
        double plain = StoredPlain(record, Step(value));
        if (value == steps && random() % 2 == 0)
        {
          plain = record.Maximum() + 1000.0;
        }
        const auto bits = std::bit_cast<std::uint64_t>(plain);
        for (int byte = 0; byte < 8; ++byte)
        {
          state.push_back(static_cast<std::uint8_t>(bits >> (8 * byte)));
        }
      }
      state.insert(state.end(), {static_cast<std::uint8_t>(random() % 2), 0, 0, 0});
      Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(state));
      return expander.controller().setState(stream.get()) == Vst::kResultOk;
    }
    case 6:
      // A host's own preset change goes to the Preset parameter, which only
      // automation moves; the framework's restore is what it would lead to.
      return binding.setParamNormalized(Vst3Plugin::preset_id, 0.0) == Vst::kResultFalse && plugin.RestorePreset(0);
    default:
      return binding.getParamNormalized(Vst3Plugin::bypass_id) >= 0;
    }
  }

  bool SavedValuesInRange(const std::vector<std::uint8_t>& state)
  {
    for (int parameter = 0; parameter < parameter_count; ++parameter)
    {
      std::uint64_t bits = 0;
      for (int byte = 0; byte < 8; ++byte)
      {
        bits |= static_cast<std::uint64_t>(state[static_cast<std::size_t>(8 * parameter + byte)]) << (8 * byte);
      }
      const double value = std::bit_cast<double>(bits);
      const Parameter& record = *expander.plugin().GetParam(parameter);
      if (!(value >= record.Minimum() && value <= record.Maximum()))
      {
        return false;
      }
    }
    return true;
  }

  // Whether `value` of parameter `index` is one that some thread stored.
  bool WasSet(int index, double value)
  {
    const Parameter& record = *expander.plugin().GetParam(index);
    if (value == record.Default())
    {
      return true;
    }
    for (const StepSets* sets : {&audio_steps, &host_steps})
    {
      const StepSet& set = (*sets)[static_cast<std::size_t>(index)];
      for (int step = 0; step <= steps; ++step)
      {
        if (set.test(static_cast<std::size_t>(step)) && StoredPlain(record, Step(step)) == value)
        {
          return true;
        }
      }
    }
    return std::any_of(recorder->values.begin(), recorder->values.end(), [&](const EditRecorder::Edit& edit) {
      return edit.id == static_cast<Vst::ParamID>(index) && StoredPlain(record, edit.normalized) == value;
    });
  }

  BoundExpander expander;
  Ptr<EditRecorder> recorder = MakeObject<EditRecorder>();
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(8, 8);
  MonoBlock<double> audio{block_size};
  std::vector<std::uint8_t> saved;
  StepSets audio_steps{};
  StepSets host_steps{};
};

TEST_F(ConcurrentUse, AudioEditorAndHostThreadsLeaveOnlyValuesTheySet)
{
  Worker workers[] = {
    {"audio", std::chrono::microseconds(100), [this](std::mt19937& random) { return ProcessBlock(random); }},
    {"editor", std::chrono::microseconds(300), [this](std::mt19937& random) { return TurnKnob(random); }},
    {"host", std::chrono::microseconds(300), [this](std::mt19937& random) { return HostCall(random); }},
  };
  RunSideBySide(workers);

  for (int index = 0; index < parameter_count; ++index)
  {
    const double value = expander.plugin().GetParam(index)->Value();
    EXPECT_TRUE(WasSet(index, value)) << "parameter " << index << " holds " << value;
  }
}
} // namespace
} // namespace Varo::Testing
