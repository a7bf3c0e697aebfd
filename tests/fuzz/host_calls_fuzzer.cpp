// Sequences of host calls on one instance: set-up with odd rates, block sizes
// and sample sizes, bus arrangements and activation, blocks of any length
// (longer than announced, empty, without buffers) with parameter queues that
// may lie, state save and restore, bypass and preset changes, controller-side
// edits, terminate and initialize again. A model of what each call must do
// follows along and is compared after every call.
#include "fuzz_choices.h"
#include "fuzz_input.h"
#include "host_block.h"
#include "invariants.h"
#include "state_model.h"

#include "support/bound_expander.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace Varo;
using namespace Varo::Fuzzing;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Equal as the audio thread compares them: process flushes denormals to zero,
// so a knob shown a denormal value may keep showing zero.
bool EqualOnTheAudioThread(double first, double second)
{
  // min() is the smallest normal double, about 2.2e-308, so 1e-310 counts as 0. NaN passes through
  // and equals nothing, so a knob showing NaN fails the comparison.
  const auto flushed = [](double value) { return std::abs(value) < std::numeric_limits<double>::min() ? 0.0 : value; };
  return flushed(first) == flushed(second);
}

// What the plug-in must hold after each call.
struct Expected
{
  // The session starts with a plug-in that counts as initialized but has no active output, so
  // blocks processed before ActivateBus must leave the outputs alone.
  bool initialized = true;
  bool output_active = false;
  // The last set-up accepted; before the first there are no buffers to process in.
  Vst::int32 block_size = 0;
  bool single = true;
  SavedState state;
  // Normalised values, kept apart from `state` because the two can drift: SetParamNormalized
  // changes a stored value without moving its knob, and the next restore brings them together
  // again.
  std::array<double, 5> knobs{};
};

// Drives one plug-in through calls chosen by the fuzz input. Each call method draws its arguments,
// makes the call, checks the answer and updates `expected` only as far as the call should have
// changed anything. Run then compares the whole model with the plug-in, so a refused call that
// still changes a value, the bypass flag or a knob is caught at once.
class Session
{
public:
  explicit Session(FuzzInput& input) : input(input), binding(expander.binding()), plugin(expander.plugin())
  {
    // The model starts from what the plug-in itself reports. These first values also serve as the
    // defaults that preset 0 and initialize must bring back.
    expected.state = SavedState::FromBytes(expander.State());
    for (std::size_t index = 0; index < expected.knobs.size(); ++index)
    {
      expected.knobs[index] = KnobValue(plugin, static_cast<int>(index));
    }
    defaults = expected.state.values;
  }

  void Run()
  {
    while (!input.Empty())
    {
      // Process has two of the twelve choices, so blocks come up twice as often as any other call.
      // Choice 11 falls to Query.
      switch (input.InRange(0, 11))
      {
      case 0: SetupProcessing(); break;
      case 1: SetBusArrangements(); break;
      case 2: ActivateBus(); break;
      // Any byte is passed as the flag, and the model stays as it is: activation must not touch
      // values, bypass or knobs.
      case 3: Require(binding.setActive(input.Byte()) == Vst::kResultOk, "setActive answers kResultOk"); break;
      case 4:
      case 5: Process(); break;
      case 6: GetState(); break;
      case 7: SetState(); break;
      case 8: SetParamNormalized(); break;
      case 9: GetParamNormalized(); break;
      case 10: TerminateOrInitialize(); break;
      default: Query(); break;
      }
      RequireExpected();
    }
  }

private:
  // Runs after every call, also after terminate, so values and knobs must stay readable and
  // unchanged while the plug-in is not initialized.
  void RequireExpected()
  {
    RequireParametersInRange(plugin);
    Require(expander.State() == expected.state.Bytes(), "the values and the bypass flag are as the calls left them");
    for (std::size_t index = 0; index < expected.knobs.size(); ++index)
    {
      Require(EqualOnTheAudioThread(KnobValue(plugin, static_cast<int>(index)), expected.knobs[index]),
              "the knobs show what the plug-in side last gave them");
    }
  }

  void ShowRestoredValues()
  {
    for (std::size_t index = 0; index < expected.knobs.size(); ++index)
    {
      const Parameter& parameter = *plugin.GetParam(static_cast<int>(index));
      // After a restore a knob shows its value converted back from the stored plain one, not the
      // number once sent for it. `expected.state` must therefore be up to date before this runs.
      expected.knobs[index] = parameter.NormalizedFromPlain(expected.state.values[index]);
    }
  }

  void RestoreDefaults()
  {
    // Only the five values go back. The bypass flag keeps its setting through a preset change and
    // through initialize.
    expected.state.values = defaults;
    ShowRestoredValues();
  }

  void SetupProcessing()
  {
    Vst::ProcessSetup setup{};
    setup.processMode = input.InRange(-1, 3);
    setup.symbolicSampleSize =
      input.OneOfOr<Vst::int32>({Vst::kSample32, Vst::kSample64, 2, -1}, [&] { return input.Raw<Vst::int32>(); });
    setup.maxSamplesPerBlock = input.OneOfOr<Vst::int32>({512, 64, 1, 2, 3, 7, 100, 128, 1024, 4096, 8192, 0, -1},
                                                          [&] { return input.InRange(1, 1 << 16); });
    setup.sampleRate = input.OneOfOr({44100.0, 48000.0, 96000.0, 192000.0, 8000.0, 22050.5, 1.0, 1.4, 2.0, 0.99, 0.0,
                                      -44100.0, 1e-300, 2147483647.0, 2147483648.0, 1e12, not_a_number, infinity,
                                      -infinity},
                                     [&] { return input.AnyDouble(); });
    const Vst::tresult result = binding.setupProcessing(setup);
    // NaN fails both comparisons and so is refused like 0.99 or infinity. The upper bound is 2^31
    // and excluded: 2147483647.0 passes, 2147483648.0 does not.
    const bool usable_rate = setup.sampleRate >= 1.0 && setup.sampleRate < 2147483648.0;
    // The cast turns -1 into 4294967295, so one comparison refuses negative sizes too. This comes
    // before the rate test because a call with both faults must answer kResultFalse, not
    // kInvalidArgument.
    if (static_cast<Vst::uint32>(setup.symbolicSampleSize) > 1)
    {
      Require(result == Vst::kResultFalse, "an unknown sample size is refused");
      return;
    }
    if (!usable_rate || setup.maxSamplesPerBlock <= 0)
    {
      Require(result == Vst::kInvalidArgument, "a rate or block size no filter can take is refused");
      return;
    }
    Require(result == Vst::kResultOk, "a usable set-up is accepted");
    // An accepted set-up switches bypass off. The refusals above return first, so they leave
    // bypass, block size and sample size as they were.
    expected.state.bypass = false;
    expected.block_size = setup.maxSamplesPerBlock;
    expected.single = setup.symbolicSampleSize == Vst::kSample32;
  }

  std::vector<Vst::SpeakerArrangement> ArrangementsFrom(Vst::int32 count)
  {
    std::vector<Vst::SpeakerArrangement> arrangements(static_cast<std::size_t>(std::max(count, 0)));
    for (Vst::SpeakerArrangement& arrangement : arrangements)
    {
      arrangement = input.OneOfOr<Vst::SpeakerArrangement>({Vst::kMono, Vst::kStereo, Vst::kSpeakerL, 0},
                                                            [&] { return input.Raw<Vst::SpeakerArrangement>(); });
    }
    return arrangements;
  }

  void SetBusArrangements()
  {
    const Vst::int32 input_count = input.InRange(-1, 3);
    const Vst::int32 output_count = input.InRange(-1, 3);
    std::vector<Vst::SpeakerArrangement> inputs = ArrangementsFrom(input_count);
    std::vector<Vst::SpeakerArrangement> outputs = ArrangementsFrom(output_count);
    const std::uint8_t missing = input.Byte();
    Vst::SpeakerArrangement* input_list = (missing & 1) != 0 ? nullptr : inputs.data();
    Vst::SpeakerArrangement* output_list = (missing & 2) != 0 ? nullptr : outputs.data();
    const Vst::tresult result = binding.setBusArrangements(input_list, input_count, output_list, output_count);
    // The counts are tested before the first elements are read, since a count of 0 or -1 leaves an
    // empty vector. One set bit means one speaker: kMono and kSpeakerL pass, kStereo has two bits
    // and 0 has none. Acceptance changes nothing in the model, and Query goes on expecting kMono.
    const bool legal = input_list != nullptr && output_list != nullptr && input_count >= 1 && output_count >= 1 &&
                       std::popcount(inputs[0]) == 1 && std::popcount(outputs[0]) == 1 && input_count == 1;
    Require(result == (legal ? Vst::kResultOk : Vst::kResultFalse), "only one speaker in and one out is accepted");
  }

  void ActivateBus()
  {
    const Vst::MediaType type =
      input.OneOfOr<Vst::MediaType>({Vst::kAudio, Vst::kEvent, -1}, [&] { return input.Raw<Vst::MediaType>(); });
    const Vst::BusDirection direction = input.OneOf<Vst::BusDirection>({Vst::kInput, Vst::kOutput, 2, -1});
    const Vst::int32 index = input.OneOfOr<Vst::int32>({0, 1, -1}, [&] { return input.Raw<Vst::int32>(); });
    const Vst::TBool state = input.OneOfOr<Vst::TBool>({0, 1}, [&] { return input.Byte(); });
    const Vst::tresult result = binding.activateBus(type, direction, index, state);
    const bool exists = expected.initialized && type == Vst::kAudio &&
                        (direction == Vst::kInput || direction == Vst::kOutput) && index == 0;
    Require(result == (exists ? Vst::kResultOk : Vst::kResultFalse), "only existing buses are activated");
    // Only the output's activation is kept, because RequireOutputs depends on it. Switching the
    // input bus on or off must make no difference to the output.
    if (exists && direction == Vst::kOutput)
    {
      expected.output_active = state != 0;
    }
  }

  BusLayout BusLayoutFrom()
  {
    BusLayout layout;
    const std::uint8_t shape = input.Byte();
    // One byte decides the shape, with most values giving an ordinary bus. The count is odd only
    // if bits 4 to 6 are clear, the list is missing only if the low four bits are clear, and the
    // first array is missing only if bit 7 is set and bit 0 clear. So 0x92 gives one channel and a
    // list whose first array is null.
    layout.channels = (shape & 0x70) == 0 ? input.OneOf<Vst::int32>({0, 2, -1, 3}) : 1;
    layout.channel_list = (shape & 0x0F) != 0;
    layout.arrays = {(shape & 0x80) == 0 || (shape & 0x01) != 0, (shape & 0x02) != 0, true};
    return layout;
  }

  std::vector<BusLayout> BusLayoutsFrom()
  {
    // Three of the five entries are 1, so one bus is the usual case, with none or two as the
    // exceptions.
    std::vector<BusLayout> layouts(input.OneOf<std::size_t>({1, 1, 1, 0, 2}));
    for (BusLayout& layout : layouts)
    {
      layout = BusLayoutFrom();
    }
    return layouts;
  }

  Vst::int32 FramesFrom()
  {
    // Before the first accepted set-up the block size is 0; taking 1 instead keeps the lengths
    // below meaningful. Accepted sizes end at 65536, so 2 * block + 3 and 4 * block cannot
    // overflow.
    const Vst::int32 block = std::max(expected.block_size, 1);
    switch (input.InRange(0, 3))
    {
    case 0: return input.OneOf<Vst::int32>({block, 0, 1, 2, block - 1, block + 1, 2 * block + 3, -1,
                                            std::numeric_limits<Vst::int32>::min()});
    case 1: return input.InRange(0, std::min(4 * block, 1 << 16));
    case 2: return input.InRange(0, 20000);
    default: return block;
    }
  }

  // Noise at one of a few levels; now and then non-finite samples among it.
  void FillInputs(HostBlock& block)
  {
    // The loudest level must fit the sample type: 3e38 is just under the largest float, while
    // 1e300 would not survive the cast to float.
    const double loudest = expected.single ? 3e38 : 1e300;
    const double amplitude = input.OneOf({1.0, 0.0, 1e-3, 1e-310, 1e5, loudest});
    const bool poisoned = input.Byte() == 0xFF;
    // The low bit is set because the xorshift steps below would stay at zero forever if they
    // started there.
    std::uint64_t noise = input.Raw<std::uint64_t>() | 1;
    block.FillInputs([&] {
      noise ^= noise << 13;
      noise ^= noise >> 7;
      noise ^= noise << 17;
      // In a poisoned block about one sample in 17 is NaN or an infinity, so finite samples
      // surround it and show whether the plug-in recovers.
      if (poisoned && noise % 17 == 0)
      {
        return noise % 3 == 0 ? not_a_number : noise % 3 == 1 ? infinity : -infinity;
      }
      // The top 53 bits divided by 2^52 lie in [0, 2), and taking 1 off gives [-1, 1). At
      // amplitude 0 the negative factors yield -0.0, which the bit comparison under bypass tells
      // from 0.0.
      return amplitude * (static_cast<double>(noise >> 11) / static_cast<double>(1ull << 52) - 1.0);
    });
  }

  // Takes the changes in the order given, so a later one overrides an earlier one: a value sent
  // before preset 0 is lost, one sent after it stays.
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
        // Exactly 0.5 leaves bypass off.
        expected.state.bypass = normalized > 0.5;
      }
      else if (change.id == Vst3Plugin::preset_id)
      {
        // Only preset index 0 changes the model. With n presets, values below 1/n give index 0,
        // and 1.0 gives n, one past the last preset, which changes nothing.
        if (static_cast<int>(normalized * plugin.PresetCount()) == 0)
        {
          RestoreDefaults();
        }
      }
      else if (change.id < 5)
      {
        const Parameter& parameter = *plugin.GetParam(static_cast<int>(change.id));
        // The stored value goes through StoredPlain, while the knob keeps the normalised number as
        // sent. IDs matched by no branch are ignored.
        expected.state.values[change.id] = Testing::StoredPlain(parameter, normalized);
        expected.knobs[change.id] = normalized;
      }
    }
  }

  void Process()
  {
    const Vst::int32 frames = FramesFrom();
    const std::vector<BusLayout> inputs = BusLayoutsFrom();
    const std::vector<BusLayout> outputs = BusLayoutsFrom();
    const std::uint8_t lists = input.Byte();
    // The block uses the sample size of the last accepted set-up. Each bus list is withheld when
    // its half of the byte is zero, one byte value in sixteen.
    HostBlock block(expected.single, frames, inputs, outputs, (lists & 0x0F) != 0, (lists & 0xF0) != 0);
    FillInputs(block);
    std::unique_ptr<FuzzParameterChanges> changes;
    if (input.Bool())
    {
      std::vector<QueueShape> queues = QueuesFrom(input);
      const auto count = static_cast<Vst::int32>(queues.size());
      // The claimed number of queues may be one too many, negative or zero.
      const Vst::int32 claimed = input.OneOf<Vst::int32>({count, count, count + 1, -1, 0});
      changes = std::make_unique<FuzzParameterChanges>(std::move(queues), claimed);
    }
    Vst::ProcessData& data = block.Data();
    data.processMode = input.InRange(0, 2);
    // `data` holds a plain pointer, null when no changes were drawn, so `changes` has to outlive
    // the call.
    data.inputParameterChanges = changes.get();
    std::vector<double> inputs_before;
    // Copies the first input channel so that RequireOutputs can tell whether process wrote to it.
    // Without such a channel the copy stays empty and that check has nothing to compare.
    for (std::size_t frame = 0; block.HasInput(0, 0) && frame < block.Frames(); ++frame)
    {
      inputs_before.push_back(block.Input(0, 0, frame));
    }

    const Vst::tresult result = binding.process(data);
    // A refused block must not apply its parameter changes either, so this returns before
    // ApplyChanges. A block of 0 frames is no refusal and does apply them.
    if (frames < 0)
    {
      Require(result == Vst::kInvalidArgument, "a negative sample count is refused");
      return;
    }
    Require(result == Vst::kResultOk, "process answers kResultOk for every block");
    if (changes)
    {
      // Comes before the output check because a bypass change sent with a block already governs
      // that whole block.
      ApplyChanges(changes->ReadableChanges());
    }
    RequireOutputs(block, inputs_before);
  }

  void RequireOutputs(const HostBlock& block, const std::vector<double>& inputs_before)
  {
    for (std::size_t frame = 0; frame < inputs_before.size(); ++frame)
    {
      Require(SameBits(block.Input(0, 0, frame), inputs_before[frame]), "process leaves the host's input alone");
    }
    // Output is due only if all of these hold: a negative or zero channel count, a null array or a
    // missing set-up each mean that every array must stay untouched.
    const bool written = expected.initialized && expected.output_active && block.HasOutput(0, 0) &&
                         block.Frames() > 0 && expected.block_size > 0;
    const std::vector<double> all = block.AllOutputs();
    const auto untouched = static_cast<std::size_t>(std::count(all.begin(), all.end(), HostBlock::untouched));
    if (!written)
    {
      Require(untouched == all.size(), "without an active output bus nothing is written");
      return;
    }
    // Compares with >= because a processed sample may happen to be 0.375 and count as untouched.
    // With two channels of 64 frames, 128 samples in all, at least 64 must still hold the start
    // value.
    Require(untouched + block.Frames() >= all.size(), "only the first output channel is written");
    const bool input_given = block.HasInput(0, 0);
    for (std::size_t frame = 0; frame < block.Frames(); ++frame)
    {
      const double output = block.Output(0, 0, frame);
      const double sample = input_given ? block.Input(0, 0, frame) : 0.0;
      // The plug-in guards what it reads, so nothing non-finite comes out.
      Require(std::isfinite(output), "the output is finite");
      if (expected.state.bypass)
      {
        // Bypass must be exact to the bit, so -0.0 comes out as -0.0, and a missing input gives
        // 0.0. The processed path below accepts either zero.
        Require(SameBits(output, std::isfinite(sample) ? sample : 0.0),
                "bypassed, the output is the input, with zero for NaN and the infinities");
      }
      else if (!input_given)
      {
        Require(output == 0.0, "a missing input is silence");
      }
    }
  }

  void GetState()
  {
    const std::vector<std::uint8_t> bytes = expander.State();
    Ptr<MemoryStream> component_state = MakeObject<MemoryStream>();
    // The cast picks the component's getState, since the binding also acts as the controller.
    Require(static_cast<Vst::IComponent&>(binding).getState(component_state.get()) == Vst::kResultOk &&
              component_state->bytes() == bytes,
            "the component's state is the controller's");
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(bytes);
    Require(expander.controller().setState(stream.get()) == Vst::kResultOk, "the plug-in's own state restores");
    Require(expander.State() == bytes, "restoring the plug-in's own state changes nothing");
    // The bytes are unchanged, but the knobs may move: those left behind by controller edits now
    // show the stored values.
    ShowRestoredValues();
  }

  std::vector<std::uint8_t> StateBytesFrom()
  {
    std::vector<std::uint8_t> bytes = expected.state.Bytes();
    // Starts from a valid state and overwrites up to four bytes, replaces it with up to 50 raw
    // ones, or cuts it short or lengthens it by up to four zero bytes.
    switch (input.InRange(0, 2))
    {
    case 0:
      for (int change = input.InRange(0, 4); change > 0; --change)
      {
        bytes[input.InRange<std::size_t>(0, bytes.size() - 1)] = input.Byte();
      }
      break;
    case 1: {
      const auto raw = input.Bytes(input.InRange(0, 50));
      bytes.assign(raw.begin(), raw.end());
      break;
    }
    default: bytes.resize(input.InRange<std::size_t>(0, bytes.size() + 4)); break;
    }
    return bytes;
  }

  void SetState()
  {
    std::vector<std::uint8_t> bytes = StateBytesFrom();
    StreamFaults faults;
    const std::uint8_t shape = input.Byte();
    // Bit 0 makes the stream fail after 0 to 48 bytes and bit 1 makes short reads fail. Bits 2 and
    // 3 together choose the component's way in, and bit 4 then picks which of its two calls.
    if ((shape & 1) != 0)
    {
      faults.fail_after_bytes = input.InRange<Vst::int64>(0, 48);
    }
    faults.short_read_fails = (shape & 2) != 0;
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes), faults);
    if ((shape & 0x0C) == 0x0C)
    {
      // The same bytes as the component's state, by either of its two ways in.
      const Vst::tresult result = (shape & 0x10) != 0 ? static_cast<Vst::IComponent&>(binding).setState(stream.get())
                                                      : binding.setComponentState(stream.get());
      // Worked out after the call, because it takes the stream the plug-in has already read, and
      // from the old `expected.state`, which is replaced only below.
      const RestoreOutcome outcome = ExpectedComponentRestore(plugin, expected.state, *stream);
      Require(result == outcome.result, "a component state, whole or not, is no error");
      const StreamCall& read = stream->calls()[0];
      expected.state = outcome.state;
      // The answer cannot tell whether the knobs moved, as a broken component state is no error.
      // They follow only if the first read delivered all it asked for.
      if (read.result == Vst::kResultOk && read.moved == read.requested)
      {
        ShowRestoredValues();
      }
      return;
    }
    const Vst::tresult result = expander.controller().setState(stream.get());
    const RestoreOutcome outcome = ExpectedRestore(plugin, expected.state, *stream);
    Require(result == outcome.result, "setState answers kResultOk exactly when the bypass flag could be read");
    // Taken over on failure too, as a restore that stops early may have changed part of the state.
    // The knobs follow only on success.
    expected.state = outcome.state;
    if (result == Vst::kResultOk)
    {
      ShowRestoredValues();
    }
  }

  void SetParamNormalized()
  {
    const Vst::ParamID id = ParamIdFrom(input);
    const double value = NormalizedFrom(input);
    const Vst::tresult result = binding.setParamNormalized(id, value);
    // The ID is judged before the value, so NaN for ID 5 or above answers kResultFalse rather than
    // kInvalidArgument.
    if (id >= 5)
    {
      Require(result == Vst::kResultFalse, "only the five parameters are set from the controller");
      return;
    }
    if (std::isnan(value))
    {
      Require(result == Vst::kInvalidArgument, "NaN sets nothing");
      return;
    }
    Require(result == Vst::kResultOk, "the five parameters are set from the controller");
    // Values outside the range are clamped, so 1.5 is stored as 1.0. `expected.knobs` stays as it
    // is, because an edit from the controller does not move the knob.
    expected.state.values[id] =
      Testing::StoredPlain(*plugin.GetParam(static_cast<int>(id)), std::clamp(value, 0.0, 1.0));
  }

  void GetParamNormalized()
  {
    const Vst::ParamID id = ParamIdFrom(input);
    const double value = binding.getParamNormalized(id);
    if (id < 5)
    {
      // Uses the plug-in's own conversion on the modelled plain value, so the result can be
      // compared to the bit.
      const double current = plugin.GetParam(static_cast<int>(id))->NormalizedFromPlain(expected.state.values[id]);
      Require(SameBits(value, current), "a parameter's normalised value follows its plain value");
      Require(value >= 0 && value <= 1, "a normalised value lies in [0, 1]");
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

  void TerminateOrInitialize()
  {
    if (input.Bool())
    {
      // Terminate may be repeated and answers kResultOk each time. It clears the output's
      // activation but keeps the values, bypass, knobs and last set-up.
      Require(binding.terminate() == Vst::kResultOk, "terminate answers kResultOk");
      Require(binding.getParameterCount() == 0, "after terminate there are no parameters");
      expected.initialized = false;
      expected.output_active = false;
      return;
    }
    const Vst::tresult result = binding.initialize(nullptr);
    Require(result == (expected.initialized ? Vst::kResultFalse : Vst::kResultOk), "initialize succeeds once");
    Require(binding.getParameterCount() == 7, "an initialised controller has seven parameters");
    if (!expected.initialized)
    {
      expected.output_active = false;
    }
    expected.initialized = true;
    // The defaults return even when initialize answers kResultFalse because the plug-in was
    // already initialized. In that case an active output stays active.
    RestoreDefaults();
  }

  void Query()
  {
    const Vst::int32 size = input.OneOfOr<Vst::int32>({0, 1, 2, -1}, [&] { return input.Raw<Vst::int32>(); });
    Require(binding.canProcessSampleSize(size) == (size == 0 || size == 1 ? Vst::kResultOk : Vst::kResultFalse),
            "single and double precision are offered");
    Require(binding.getLatencySamples() == 0 && binding.getTailSamples() == 0, "no latency and no tail");
    const Vst::MediaType type = input.OneOf<Vst::MediaType>({Vst::kAudio, Vst::kEvent, 7});
    const Vst::BusDirection direction = input.OneOf<Vst::BusDirection>({Vst::kInput, Vst::kOutput, -1});
    const Vst::int32 index = input.OneOf<Vst::int32>({0, 1, -1});
    const bool exists = expected.initialized && type == Vst::kAudio && direction >= 0 && index == 0;
    Vst::BusInfo info{};
    Require(binding.getBusInfo(type, direction, index, info) == (exists ? Vst::kResultOk : Vst::kResultFalse),
            "only existing buses are described");
    Require(!exists || info.channelCount == 1, "each bus has one channel");
    Vst::SpeakerArrangement arrangement = 0;
    // An arrangement query names no media type, so unlike `exists` this leaves `type` out.
    const bool audio_bus = expected.initialized && direction >= 0 && index == 0;
    const Vst::tresult arrangement_result = binding.getBusArrangement(direction, index, arrangement);
    Require(arrangement_result == (audio_bus ? Vst::kResultOk : Vst::kResultFalse),
            "only existing buses have an arrangement");
    // `arrangement` starts at 0, so the call itself must have written kMono.
    Require(!audio_bus || arrangement == Vst::kMono, "both buses stay mono");
  }

  FuzzInput& input;
  // Must stay declared before `binding` and `plugin`: members are initialised in this order, and
  // both references are obtained from it.
  Testing::BoundExpander expander;
  Vst3Plugin& binding;
  PluginBase& plugin;
  Expected expected;
  std::array<double, 5> defaults{};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FuzzInput input(data, size);
  // Each input gets a fresh session, so nothing carries over between runs and a failing input can
  // be replayed alone.
  Session(input).Run();
  return 0;
}
