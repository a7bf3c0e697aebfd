// VaroExpander under the shared fuzz targets: a model of the values, the
// bypass flag and the knobs that follows every call, and the rules of its
// texts.
#include "fuzz/fuzz_choices.h"
#include "fuzz/fuzzed_module.h"
#include "fuzz/invariants.h"
#include "fuzz/state_model.h"

#include "support/bound_expander.h"

#include "hostlib/parameter_changes.h"
#include "plugin/binding/processing_setup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace Varo::Fuzzing
{
namespace
{
// Equal as the audio thread compares them: process flushes denormals to zero,
// so a knob shown a denormal value may keep showing zero.
bool EqualOnTheAudioThread(double first, double second)
{
  // Zeros of either sign compare equal too. NaN passes through unflushed and equals nothing, so a
  // knob showing NaN fails the comparison.
  const auto flushed = [](double value) { return std::abs(value) < std::numeric_limits<double>::min() ? 0.0 : value; };
  return flushed(first) == flushed(second);
}

// Ends at the first zero unit, or at `capacity` when there is none, so the text need not be
// terminated.
std::u16string_view Visible(const Vst::TChar* text, std::size_t capacity)
{
  return {text, static_cast<std::size_t>(std::find(text, text + capacity, u'\0') - text)};
}

bool HasDigit(std::u16string_view text)
{
  return std::any_of(text.begin(), text.end(), [](Vst::TChar unit) { return unit >= u'0' && unit <= u'9'; });
}

// What a call with a value answers: only the five parameters take one, and
// never NaN. Whether the call was taken.
bool TakenByTheFive(bool one_of_the_five, double value, Vst::tresult result, const char* promise)
{
  // The ID is judged before the value: NaN for an unknown ID must answer kResultFalse, not
  // kInvalidArgument.
  if (!one_of_the_five)
  {
    Require(result == Vst::kResultFalse, promise);
    return false;
  }
  if (std::isnan(value))
  {
    Require(result == Vst::kInvalidArgument, "NaN is refused");
    return false;
  }
  Require(result == Vst::kResultOk, "the five parameters take every other value");
  return true;
}

// Holds the plug-in beside `expected`, a model of what it should contain. The callbacks check one
// call's answer and move the model as that call should have moved the plug-in; RequireHeld then
// compares the two. A callback that leaves the model alone therefore claims that the call changed
// nothing.
class FuzzedExpander final : public FuzzedModule
{
public:
  FuzzedExpander()
    : FuzzedModule(Testing::DescriptionOf("VaroExpander")), binding(expander.binding()), plugin(expander.plugin())
  {
    most_queue_values = 3;
    // The model starts from what the fresh plug-in reports, so no default is written down here.
    // The same values are what Initialized and the first preset go back to.
    expected.state = SavedState::FromBytes(expander.State());
    for (std::size_t index = 0; index < expected.knobs.size(); ++index)
    {
      expected.knobs[index] = KnobValue(plugin, static_cast<int>(index));
    }
    defaults = expected.state.values;
  }

  Vst::IComponent& component() override { return binding; }
  Vst::IAudioProcessor& processor() override { return binding; }
  Vst::IEditController& controller() override { return binding; }
  Vst::FUnknown* host_context() override { return nullptr; }

  Vst::ParamID ParamIdFrom(FuzzInput& input) override { return Fuzzing::ParamIdFrom(input); }
  double NormalizedFrom(FuzzInput& input) override { return Fuzzing::NormalizedFrom(input); }

  void RequireHeld() override
  {
    RequireParametersInRange(plugin);
    Require(expander.State() == expected.state.Bytes(), "the values and the bypass flag are as the calls left them");
    // Knobs are compared apart from the values because they can differ: ParameterSet changes a
    // value and leaves its knob alone.
    for (std::size_t index = 0; index < expected.knobs.size(); ++index)
    {
      Require(EqualOnTheAudioThread(KnobValue(plugin, static_cast<int>(index)), expected.knobs[index]),
              "the knobs show what the plug-in side last gave them");
    }
  }

  bool UsableRate(double rate) const override { return IsUsableSampleRate(rate); }

  void SetUp(const Vst::ProcessSetup& setup, Vst::tresult result) override
  {
    Require(result == Vst::kResultOk, "a usable set-up is accepted");
    // A set-up switches Bypass off but keeps the five values.
    expected.state.bypass = false;
    expected.block_size = setup.maxSamplesPerBlock;
  }

  bool Fits(const Vst::SpeakerArrangement* inputs, Vst::int32 input_count, const Vst::SpeakerArrangement* outputs,
            Vst::int32) override
  {
    // A speaker arrangement has one bit per speaker, so one set bit means one channel: stereo has
    // two bits and does not fit. Both arrays must hold at least one entry.
    return std::popcount(inputs[0]) == 1 && std::popcount(outputs[0]) == 1 && input_count == 1;
  }

  void BusActivated(Vst::MediaType, Vst::BusDirection direction, Vst::int32, Vst::TBool state,
                    Vst::tresult result) override
  {
    // Activating an input bus does not enter the model, since whether a block is written depends
    // on the output bus alone. A refused call changes nothing.
    if (result == Vst::kResultOk && direction == Vst::kOutput)
    {
      expected.output_active = state != 0;
    }
  }

  bool AnswersUninitialized() const override { return false; }

  // A block of the other sample size is served in its own.
  bool Refuses(const HostBlock&) override { return false; }

  void Processed(const HostBlock& block, const std::vector<std::vector<double>>&,
                 const FuzzParameterChanges* changes) override
  {
    if (changes != nullptr)
    {
      // Comes before the samples are checked, because the Bypass flag these changes leave behind
      // decides for every frame of this same block. It also happens when no output can be written:
      // a block without frames still moves values and knobs.
      ApplyChanges(changes->ReadableChanges());
    }
    const auto frames = static_cast<std::size_t>(block.Samples());
    // Until a set-up has given a block size above 0 and the output bus has been activated, a block
    // must leave the buffers alone.
    const bool written =
      expected.initialized && expected.output_active && block.HasOutput(0, 0) && frames > 0 && expected.block_size > 0;
    const std::vector<double> all = block.AllOutputs();
    const auto untouched = static_cast<std::size_t>(std::count(all.begin(), all.end(), HostBlock::untouched));
    if (!written)
    {
      Require(untouched == all.size(), "without an active output bus nothing is written");
      return;
    }
    // Counts samples that still hold the marker. With two channels of 64 frames, at least 64 of
    // the 128 must be unchanged. More may be, as an output can happen to equal the marker.
    Require(untouched + frames >= all.size(), "only the first output channel is written");
    const bool input_given = block.HasInput(0, 0);
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
      const double output = block.Output(0, 0, frame);
      const double sample = input_given ? block.Input(0, 0, frame) : 0.0;
      if (expected.state.bypass)
      {
        // Compared bit for bit, so a negative zero must keep its sign. A missing input counts as
        // 0.0 here as well.
        Require(SameBits(output, std::isfinite(sample) ? sample : 0.0),
                "bypassed, the output is the input, with zero for NaN and the infinities");
      }
      else if (!input_given)
      {
        Require(output == 0.0, "a missing input is silence");
      }
    }
  }

  void SavedAndRestored(const std::vector<std::uint8_t>& saved) override
  {
    Ptr<MemoryStream> component_state = MakeObject<MemoryStream>();
    // The cast picks the component's getState, as the controller interface declares one with the
    // same name.
    Require(static_cast<Vst::IComponent&>(binding).getState(component_state.get()) == Vst::kResultOk &&
              component_state->bytes() == saved,
            "the component's state is the controller's");
    // The values stay as they were, but the restore moves the knobs to them, including knobs that
    // a controller call had left behind.
    ShowRestoredValues();
  }

  void Restored(RestoreWay way, const std::vector<std::uint8_t>& before, const MemoryStream& stream,
                Vst::tresult result) override
  {
    const SavedState previous = SavedState::FromBytes(before);
    if (way != RestoreWay::state_side)
    {
      const RestoreOutcome outcome = ExpectedComponentRestore(plugin, previous, stream);
      Require(result == outcome.result, "a component state, whole or not, is no error");
      const StreamCall& read = stream.calls()[0];
      expected.state = outcome.state;
      // The knobs follow when the first read delivered all it asked for. After a short or failed
      // read they stay where they were, whatever became of the values.
      if (read.result == Vst::kResultOk && read.moved == read.requested)
      {
        ShowRestoredValues();
      }
      return;
    }
    const RestoreOutcome outcome = ExpectedRestore(plugin, previous, stream);
    Require(result == outcome.result, "setState answers kResultOk exactly when the bypass flag could be read");
    expected.state = outcome.state;
    if (result == Vst::kResultOk)
    {
      ShowRestoredValues();
    }
    const std::vector<std::uint8_t>& bytes = stream.bytes();
    // Five doubles take 40 bytes and the flag 4. The second call is looked at once the first is
    // known to have moved all 40 bytes.
    const bool whole_state_read = stream.calls()[0].moved == 40 && stream.calls()[1].moved == 4;
    if (whole_state_read && result == Vst::kResultOk && IsValidState(bytes))
    {
      const std::vector<std::uint8_t> after = expander.State();
      // IsValidState has made sure that `bytes` is long enough for this comparison; bytes beyond
      // the state are ignored.
      Require(std::equal(after.begin(), after.end(), bytes.begin()), "a valid state comes back byte for byte");
    }
  }

  void MoveAwayFromDefaults(FuzzInput& input) override
  {
    for (Vst::ParamID id = 0; id < 5; ++id)
    {
      const double value = input.InRange<std::uint16_t>(0, 65535) / 65535.0;
      // Goes through ParameterSet so that the answer is checked and the model follows. 65535 gives
      // exactly 1.0, so both ends can be reached.
      ParameterSet(id, value, binding.setParamNormalized(id, value));
    }
  }

  void SetBypass() override
  {
    Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(1, 1);
    changes->AddChange(Vst3Plugin::bypass_id, 0, 1.0);
    // The block has no samples and no buses; it just carries the Bypass change. The model then
    // copies the plug-in's state instead of predicting it.
    Vst::ProcessData data{};
    data.inputParameterChanges = changes.get();
    binding.process(data);
    expected.state = SavedState::FromBytes(expander.State());
  }

  void ParameterSet(Vst::ParamID id, double value, Vst::tresult result) override
  {
    if (!TakenByTheFive(id < 5, value, result, "only the five parameters are set from the controller"))
    {
      return;
    }
    // Out-of-range values are held, not refused: 2.0 and infinity both store what 1.0 stores. The
    // knob is left out on purpose, since a controller call does not move it.
    expected.state.values[id] =
      Testing::StoredPlain(*plugin.GetParam(static_cast<int>(id)), std::clamp(value, 0.0, 1.0));
  }

  void ParameterRead(Vst::ParamID id, double value) override
  {
    if (id < 5)
    {
      // Worked out from the stored plain value, so a parameter may read back slightly different
      // from the normalised value it was set to.
      const double current = plugin.GetParam(static_cast<int>(id))->NormalizedFromPlain(expected.state.values[id]);
      Require(SameBits(value, current), "a parameter's normalised value follows its plain value");
    }
    else if (id == Vst3Plugin::bypass_id)
    {
      Require(value == (expected.state.bypass ? 1.0 : 0.0), "Bypass reads as the flag");
    }
    else
    {
      Require(value == 0.0, "other IDs read as 0");
    }
  }

  void Terminated() override
  {
    Require(binding.getParameterCount() == 0, "after terminate there are no parameters");
    // The values and the Bypass flag stay in the model, because terminate does not reset them.
    expected.initialized = false;
    expected.output_active = false;
  }

  void Initialized(Vst::tresult) override
  {
    // The five parameters, Bypass and Preset.
    Require(binding.getParameterCount() == 7, "an initialised controller has seven parameters");
    // A repeated initialize without a terminate keeps the output bus as it was. After a terminate
    // the bus starts inactive, even if it was activated in between. The Bypass flag survives
    // either way.
    if (!expected.initialized)
    {
      expected.output_active = false;
    }
    expected.initialized = true;
    expected.state.values = defaults;
    ShowRestoredValues();
  }

  void LatencyRead(Vst::uint32 latency, Vst::uint32 tail, double) override
  {
    Require(latency == 0 && tail == 0, "no latency and no tail");
  }

  void Parsed(Vst::ParamID id, std::u16string_view visible, Vst::tresult result, double normalized) override
  {
    const Parameter* parameter = binding.Plugin().GetParam(static_cast<int>(id));
    if (id == Vst3Plugin::bypass_id)
    {
      // The match is exact, so "On" or "on " is refused.
      const bool entry = visible == u"off" || visible == u"on";
      Require(result == (entry ? Vst::kResultOk : Vst::kResultFalse), "Bypass takes exactly its two entries");
      Require(!entry || normalized == (visible == u"on" ? 1.0 : 0.0), "Bypass entries are 0 and 1");
    }
    else if (id == Vst3Plugin::preset_id || (id < 5 && parameter != nullptr))
    {
      // Wherever a digit stands, a number can be read from it.
      Require(result == (HasDigit(visible) ? Vst::kResultOk : Vst::kResultFalse),
              "a text is a number when it has a digit");
      // Holds for Preset too, whose number need not lie within [0, 1]. Digits too many for a
      // double must not come out as infinity.
      Require(result != Vst::kResultOk || std::isfinite(normalized), "a number read from text is finite");
      if (id != Vst3Plugin::preset_id)
      {
        Require(result != Vst::kResultOk || (normalized >= 0 && normalized <= 1), "a text gives a normalised value");
      }
    }
    else
    {
      Require(result == Vst::kResultFalse, "an ID that names no parameter takes no text");
    }
  }

  // The display text of a value reads back as nearly the same value.
  void Displayed(Vst::ParamID id, double normalized, Vst::tresult result, const Vst::TChar* text) override
  {
    const Parameter* parameter = id < 5 ? binding.Plugin().GetParam(static_cast<int>(id)) : nullptr;
    // Values outside [0, 1] are taken, but their texts are not read back.
    if (!TakenByTheFive(parameter != nullptr, normalized, result, "only the five parameters have display texts") ||
        !(normalized >= 0 && normalized <= 1))
    {
      return;
    }
    Vst::String128 again{};
    const std::u16string_view visible = Visible(text, 128);
    std::copy(visible.begin(), visible.end(), again);
    double read_back = -7.25;
    Require(binding.getParamValueByString(id, again, read_back) == Vst::kResultOk, "a display text reads back");
    // One unit of the last digit, in plain units: with two decimals, 12.349 may be shown as 12.35
    // or 12.34 and both pass. The small factor absorbs floating-point error.
    const double step = std::pow(10.0, -parameter->DisplayPrecision());
    Require(std::abs(parameter->PlainOf(read_back) - parameter->PlainOf(normalized)) <= step * 1.000001,
            "a display text reads back within its last digit");
  }

private:
  // What the plug-in must hold after each call.
  struct Expected
  {
    bool initialized = true;
    bool output_active = false;
    Vst::int32 block_size = 0;
    SavedState state;
    // Normalised, whereas `state` holds plain values.
    std::array<double, 5> knobs{};
  };

  void ShowRestoredValues()
  {
    for (std::size_t index = 0; index < expected.knobs.size(); ++index)
    {
      const Parameter& parameter = *plugin.GetParam(static_cast<int>(index));
      expected.knobs[index] = parameter.NormalizedFromPlain(expected.state.values[index]);
    }
  }

  // Changes apply in the order given, so a parameter change after a preset change overrides the
  // preset's value, and one before it is lost.
  void ApplyChanges(const std::vector<ReadableChange>& changes)
  {
    for (const ReadableChange& change : changes)
    {
      // A host's NaN is ignored, and every other value is held within [0, 1].
      if (std::isnan(change.value))
      {
        continue;
      }
      const double normalized = std::clamp(change.value, 0.0, 1.0);
      if (change.id == Vst3Plugin::bypass_id)
      {
        // Exactly 0.5 leaves Bypass off; 0.5000001 switches it on.
        expected.state.bypass = normalized > 0.5;
      }
      else if (change.id == Vst3Plugin::preset_id)
      {
        // With one preset, 0.9 gives 0 and restores the defaults, while 1.0 gives 1 and changes
        // nothing. Bypass is not part of a preset.
        if (static_cast<int>(normalized * plugin.PresetCount()) == 0)
        {
          expected.state.values = defaults;
          ShowRestoredValues();
        }
      }
      else if (change.id < 5)
      {
        const Parameter& parameter = *plugin.GetParam(static_cast<int>(change.id));
        expected.state.values[change.id] = Testing::StoredPlain(parameter, normalized);
        // The knob keeps the value as sent, even where the stored value was rounded.
        expected.knobs[change.id] = normalized;
      }
    }
  }

  // Valid means that a restore would alter no bit: each value survives unchanged and the flag is a
  // little-endian 0 or 1.
  bool IsValidState(const std::vector<std::uint8_t>& bytes) const
  {
    if (bytes.size() < SavedState::size)
    {
      return false;
    }
    const std::vector<std::uint8_t> state(bytes.begin(), bytes.begin() + SavedState::size);
    const SavedState saved = SavedState::FromBytes(state);
    const SavedState restored = Fuzzing::Restored(plugin, saved);
    for (std::size_t index = 0; index < saved.values.size(); ++index)
    {
      if (!SameBits(saved.values[index], restored.values[index]))
      {
        return false;
      }
    }
    return state[40] <= 1 && state[41] == 0 && state[42] == 0 && state[43] == 0;
  }

  // Must stay declared before the two references, which the constructor binds to objects obtained
  // from it.
  Testing::BoundExpander expander;
  Vst3Plugin& binding;
  PluginBase& plugin;
  Expected expected;
  std::array<double, 5> defaults{};
};
} // namespace

std::unique_ptr<FuzzedModule> MakeFuzzedModule()
{
  return std::make_unique<FuzzedExpander>();
}
} // namespace Varo::Fuzzing
