// VaroGate under the shared fuzz targets: its set-up and bus rules, a model
// of its state's layout that says what a restore must take or refuse, and the
// rules of its texts.
#include "fuzz/fuzzed_module.h"
#include "fuzz/gate_fuzz_choices.h"
#include "fuzz/promise.h"

#include "support/bound_gate.h"

#include "hostlib/parameter_changes.h"
#include "plugin/binding/processing_setup.h"
#include "products/gate/parameters/gate_parameters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace Varo::Fuzzing
{
namespace
{
// Unlike ==, this tells -0.0 from 0.0 and finds a NaN equal to another of the same bits.
bool SameBits(double a, double b)
{
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool Supported(Vst::SpeakerArrangement arrangement)
{
  return arrangement == Vst::kMono || arrangement == Vst::kStereo;
}

// The values that the bytes the plug-in read hold, from the layout: magic,
// version, count, then pairs; none for a wrong magic or too few bytes.
std::optional<GateControlValues> Model(const std::vector<std::uint8_t>& bytes)
{
  if (bytes.size() < 12 || !std::equal(bytes.begin(), bytes.begin() + 4, "VGat"))
  {
    return std::nullopt;
  }
  // The top byte is widened before its shift: as an int, 0x80 << 24 would turn negative and spread
  // its sign over the 64-bit count.
  const std::uint64_t count = bytes[8] | bytes[9] << 8 | bytes[10] << 16 | static_cast<std::uint64_t>(bytes[11]) << 24;
  // Two pairs need 12 + 24 = 36 bytes. In 64 bits the product cannot overflow for any 32-bit
  // count, and bytes after the last pair are allowed.
  if (bytes.size() < 12 + 12 * count)
  {
    return std::nullopt;
  }
  GateControlValues values{};
  // Defaults go in first, so a control the state does not mention ends at its default.
  for (std::uint32_t id = 0; id < gate_control_count; ++id)
  {
    values[id] = FindGateParameter(id)->default_value;
  }
  for (const auto& [id, value] : StatePairs(bytes))
  {
    // An unknown ID or Learn is passed over without refusing the rest of the state. The test also
    // keeps the index into values in range.
    if (id >= gate_control_count || id == gate_learn)
    {
      continue;
    }
    const GateParameter& parameter = *FindGateParameter(id);
    // NaN is sorted out before the clamp, whose comparisons would all be false and let it through.
    // When an ID occurs twice, the later pair wins.
    double kept = std::isnan(value) ? parameter.default_value : std::clamp(value, parameter.minimum, parameter.maximum);
    values[id] = parameter.is_list() ? std::round(kept) : kept;
  }
  return values;
}

// The bytes a stream handed over, in order, across every read.
std::vector<std::uint8_t> Delivered(const MemoryStream& stream)
{
  // Adds up what the read calls moved, a negative count as nothing, and takes that many bytes from
  // the front. This holds for a stream read in sequence from its start; two reads of 4 and 8 give
  // the first 12 bytes.
  std::size_t moved = 0;
  for (const StreamCall& call : stream.calls())
  {
    moved += call.kind == StreamCall::Kind::kRead ? static_cast<std::size_t>(std::max(call.moved, 0)) : 0;
  }
  const std::vector<std::uint8_t>& bytes = stream.bytes();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(std::min(moved, bytes.size())));
}

std::u16string Display(Vst::IEditController& controller, Vst::ParamID id, double normalized)
{
  Vst::String128 text{};
  Require(controller.getParamStringByValue(id, normalized, text) == Vst::kResultOk,
          "every parameter has display texts");
  return std::u16string(text);
}

// The text reads back as a value whose text is the same.
void RequireReadsBackAsItself(Vst::IEditController& controller, Vst::ParamID id, const std::u16string& text)
{
  Vst::String128 wide{};
  // Copies no terminator; the zeroed buffer supplies it, so the text must be shorter than the
  // buffer.
  std::copy(text.begin(), text.end(), wide);
  double read_back = -7.25;
  Require(controller.getParamValueByString(id, wide, read_back) == Vst::kResultOk, "a display text reads back");
  // Texts are compared, not numbers, because a display text may carry fewer digits than the value
  // it came from.
  Require(Display(controller, id, read_back) == text, "a display text reads back as itself");
}

// The table's parameters and the Program parameter beside them.
bool Known(Vst::ParamID id)
{
  return FindGateParameter(id) != nullptr || id == gate_program;
}

// Judges the gate's answers against rules worked out here, keeping only the outcome, sample size
// and rate of the last set-up; all other state is asked of the gate itself when a check needs it.
class FuzzedGate final : public FuzzedModule
{
public:
  FuzzedGate() : FuzzedModule(Testing::DescriptionOf("VaroGate")) {}

  Vst::IComponent& component() override { return gate.component(); }
  Vst::IAudioProcessor& processor() override { return gate.processor(); }
  Vst::IEditController& controller() override { return gate.controller(); }
  Vst::FUnknown* host_context() override { return gate.host_context(); }

  Vst::ParamID ParamIdFrom(FuzzInput& input) override { return GateParamIdFrom(input); }
  double NormalizedFrom(FuzzInput& input) override { return GateNormalizedFrom(input); }

  bool UsableRate(double rate) const override { return IsUsableSampleRate(rate); }

  void SetUp(const Vst::ProcessSetup& setup, Vst::tresult result) override
  {
    Require(result == Vst::kResultOk || result == Vst::kInternalError, "a usable set-up is taken or fails whole");
    // A failed set-up also clears an earlier success, after which Refuses expects no block to be
    // turned away for its sample size.
    set_up = result == Vst::kResultOk;
    single = setup.symbolicSampleSize == Vst::kSample32;
    sample_rate = setup.sampleRate;
  }

  bool Fits(const Vst::SpeakerArrangement* inputs, Vst::int32 input_count, const Vst::SpeakerArrangement* outputs,
            Vst::int32 output_count) override
  {
    // The output must match the main input, while the second input may differ from it: stereo in,
    // stereo out with a mono second input fits, but mono in with stereo out does not.
    return input_count <= 2 && output_count == 1 && Supported(inputs[0]) && outputs[0] == inputs[0] &&
           (input_count < 2 || Supported(inputs[1]));
  }

  void BusActivated(Vst::MediaType, Vst::BusDirection, Vst::int32, Vst::TBool, Vst::tresult) override {}

  bool AnswersUninitialized() const override { return true; }

  // Once set up, the chain runs in one sample size.
  bool Refuses(const HostBlock& block) override { return set_up && block.Single() != single; }

  void Processed(const HostBlock&, const std::vector<std::vector<double>>&, const FuzzParameterChanges*) override {}

  void SavedAndRestored(const std::vector<std::uint8_t>& saved) override
  {
    for (const auto& [id, value] : StatePairs(saved))
    {
      const GateParameter& parameter = *FindGateParameter(id);
      // A saved NaN fails here too, as both comparisons are false for it.
      Require(value >= parameter.minimum && value <= parameter.maximum, "saved values lie inside their ranges");
    }
  }

  void Restored(RestoreWay, const std::vector<std::uint8_t>& before, const MemoryStream& stream,
                Vst::tresult result) override
  {
    // The model gets only the bytes handed over, not the whole stream, so a read that was cut
    // short is judged by what the plug-in saw.
    const std::optional<GateControlValues> expected = Model(Delivered(stream));
    Require(result == (expected ? Vst::kResultOk : Vst::kResultFalse), "a state is taken exactly when it is whole");
    const std::vector<std::uint8_t> after = State();
    if (!expected)
    {
      // Catches a restore that applies some values before it finds the state unusable.
      Require(after == before, "a refused state changes nothing");
      return;
    }
    const auto pairs = StatePairs(after);
    Require(pairs.size() == gate_control_count - 1, "a state holds every setting but Learn");
    for (const auto& [id, value] : pairs)
    {
      // Bits are compared so that a zero of the wrong sign shows up as well.
      Require(SameBits(value, (*expected)[id]), "the restored values are the state's, clamped, NaN as default");
      const double shown = controller().getParamNormalized(id);
      Require(SameBits(shown, FindGateParameter(id)->normalized(value)), "the controller shows the restored values");
    }
  }

  void MoveAwayFromDefaults(FuzzInput& input) override
  {
    for (Vst::ParamID id = 0; id < 4; ++id)
    {
      // 65535 steps cover 0 to 1 with both ends included.
      const double value = input.InRange<std::uint16_t>(0, 65535) / 65535.0;
      // The value is set while the arguments are evaluated, so ParameterSet already finds the new
      // value in the controller.
      ParameterSet(id, value, controller().setParamNormalized(id, value));
    }
  }

  void SetBypass() override
  {
    // Bypass travels as a parameter change through process, with no audio buffers supplied. The
    // changes object must outlive that call, since data holds a plain pointer.
    Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(1, 1);
    changes->AddChange(gate_bypass, 0, 1.0);
    Vst::ProcessData data{};
    data.inputParameterChanges = changes.get();
    processor().process(data);
  }

  void ParameterSet(Vst::ParamID id, double value, Vst::tresult result) override
  {
    const bool known = Known(id);
    // Infinities count as values: infinity is taken and kept as 1, -infinity as 0, and 2.0 as 1.
    Require(result == (known && !std::isnan(value) ? Vst::kResultOk : Vst::kResultFalse),
            "known parameters take any value but NaN");
    if (result == Vst::kResultOk)
    {
      Require(controller().getParamNormalized(id) == std::clamp(value, 0.0, 1.0),
              "the controller keeps the value, clamped");
    }
  }

  void ParameterRead(Vst::ParamID, double) override {}
  void Terminated() override {}
  void Initialized(Vst::tresult) override {}

  void LatencyRead(Vst::uint32 latency, Vst::uint32, double) override
  {
    // Uses the rate kept by SetUp: at 48000 the bound is 2400 + 1 = 2401 samples.
    Require(latency <= static_cast<Vst::uint32>(std::lround(0.05 * sample_rate)) + 1,
            "the latency is at most the longest lookahead");
  }

  void Parsed(Vst::ParamID id, std::u16string_view, Vst::tresult result, double normalized) override
  {
    // A refused text is accepted without question, as no rule here says which texts must parse.
    if (result != Vst::kResultOk)
    {
      return;
    }
    Require(Known(id), "an ID that names no parameter takes no text");
    Require(normalized >= 0 && normalized <= 1, "a text gives a normalised value");
    // The parsed text itself need not come back, since it may be spelled differently; the display
    // text of its value must.
    RequireReadsBackAsItself(controller(), id, Display(controller(), id, normalized));
  }

  void Displayed(Vst::ParamID id, double, Vst::tresult result, const Vst::TChar* text) override
  {
    if (!Known(id))
    {
      Require(result == Vst::kResultFalse, "an ID that names no parameter has no display text");
      return;
    }
    // The result is tested first, so the text is looked at only after a successful answer.
    Require(result == Vst::kResultOk && text[0] != 0, "every parameter has display texts, none empty");
    RequireReadsBackAsItself(controller(), id, std::u16string(text));
  }

private:
  Testing::BoundGate gate;
  // While false, Refuses expects blocks of either sample size to be taken.
  bool set_up = false;
  bool single = false;
  double sample_rate = 44100;
};
} // namespace

std::unique_ptr<FuzzedModule> MakeFuzzedModule()
{
  return std::make_unique<FuzzedGate>();
}
} // namespace Varo::Fuzzing
