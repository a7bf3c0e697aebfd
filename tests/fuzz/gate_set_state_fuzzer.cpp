// VaroGate's component setState and setComponentState with arbitrary bytes,
// from streams that may fail part-way or deliver fewer bytes than asked for.
// A model of the state's layout says what must be restored, or refused with
// nothing changed.
#include "fuzz_input.h"
#include "gate_fuzz_choices.h"
#include "host_block.h"
#include "promise.h"

#include "gate/gate_parameters.h"
#include "tools/hostlib/memory_stream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace
{
using namespace Varo;
using namespace Varo::Fuzzing;

// Gives the saved state as bytes, so that two moments can be compared for any change in what the
// component saves.
std::vector<std::uint8_t> StateOf(GatePlugin& gate)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  Require(static_cast<Vst::IComponent&>(gate).getState(stream.get()) == Vst::kResultOk, "getState answers kResultOk");
  return stream->bytes();
}

// The values the bytes the plug-in can read hold, from the layout: magic,
// version, count, then pairs; none for a wrong magic or too few bytes.
std::optional<GateControlValues> Model(const std::vector<std::uint8_t>& bytes)
{
  // The header takes 12 bytes: magic, version and count, 4 each. The version is not tested, so the
  // plug-in is expected to take a state whatever its version says.
  if (bytes.size() < 12 || !std::equal(bytes.begin(), bytes.begin() + 4, "VGat"))
  {
    return std::nullopt;
  }
  // The top byte is widened before its shift; as an int, 0x80 << 24 would come out negative and
  // spread its sign through the 64-bit count.
  const std::uint64_t count =
      bytes[8] | bytes[9] << 8 | bytes[10] << 16 | static_cast<std::uint64_t>(bytes[11]) << 24;
  // A claim the bytes cannot cover refuses the whole state, while bytes after the last pair are
  // ignored. In 64 bits the product cannot wrap: the largest count needs about 51.5 billion bytes.
  if (bytes.size() < 12 + 12 * count)
  {
    return std::nullopt;
  }
  GateControlValues values{};
  // Starts from the defaults, not from the gate's present values, so a control the state leaves
  // out is expected to be reset.
  for (std::uint32_t id = 0; id < gate_control_count; ++id)
  {
    values[id] = FindGateParameter(id)->default_value;
  }
  for (const auto& [id, value] : StatePairs(bytes))
  {
    // Unknown IDs are passed over without refusing the state, and 18 keeps its default whatever
    // the state says. When an ID comes twice, the later pair wins.
    if (id >= gate_control_count || id == 18)
    {
      continue;
    }
    const GateParameter& parameter = *FindGateParameter(id);
    // NaN is caught first because clamping does not remove it. Infinity becomes the maximum, and a
    // list value of 1.4 is then rounded to 1.
    double kept = std::isnan(value) ? parameter.default_value : std::clamp(value, parameter.minimum, parameter.maximum);
    values[id] = parameter.is_list() ? std::round(kept) : kept;
  }
  return values;
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to one with the same bits.
bool SameBits(double a, double b)
{
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The filters took the restored values: a block of tone comes out finite.
void RequireFiniteProcessing(GatePlugin& gate)
{
  // Set-up and block must agree, or process would refuse: both use 64-bit samples, which `false`
  // selects in HostBlock, and 64 frames.
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, 64, 44100.0};
  Require(gate.setupProcessing(setup) == Vst::kResultOk, "a plain set-up is accepted");
  HostBlock block(false, 64, {BusLayout{2, true, {true, true}}}, {BusLayout{2, true, {true, true}}}, true, true);
  for (std::size_t frame = 0; frame < block.Frames(); ++frame)
  {
    block.SetInput(0, 0, frame, 0.5 * std::sin(0.3 * static_cast<double>(frame)));
    block.SetInput(0, 1, frame, 0.25);
  }
  Require(gate.process(block.Data()) == Vst::kResultOk, "process answers kResultOk");
  for (const double sample : block.AllOutputs())
  {
    Require(std::isfinite(sample), "finite input gives finite output");
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FuzzInput input(data, size);
  Ptr<GatePlugin> gate = MakeGate();
  // The low four bits each switch one thing: edits beforehand, a stream that fails part-way, short
  // reads that fail, and the call used. It is drawn ahead of the state, which takes all the bytes
  // left at the end.
  const std::uint8_t shape = input.Byte();
  // Away from the defaults, the values a missing pair resets show.
  if ((shape & 1) != 0)
  {
    for (Vst::ParamID id = 0; id < 4; ++id)
    {
      gate->setParamNormalized(id, input.InRange<std::uint16_t>(0, 65535) / 65535.0);
    }
  }
  StreamFaults faults;
  // Stands for no limit, so the min below then keeps all the bytes.
  std::size_t readable = SIZE_MAX;
  if ((shape & 2) != 0)
  {
    faults.fail_after_bytes = input.InRange<Vst::int64>(0, 300);
    readable = static_cast<std::size_t>(faults.fail_after_bytes);
  }
  faults.short_read_fails = (shape & 4) != 0;
  const bool through_controller = (shape & 8) != 0;
  const auto rest = input.Bytes(input.Remaining());
  const std::vector<std::uint8_t> bytes(rest.begin(), rest.end());

  // Must come after the edits above and before the restore, so that a refusal is measured against
  // the edited values.
  const std::vector<std::uint8_t> before = StateOf(*gate);
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(bytes, faults);
  const Vst::tresult result = through_controller ? gate->setComponentState(stream.get())
                                                 : static_cast<Vst::IComponent&>(*gate).setState(stream.get());
  // A failing stream should act like a shorter state. If it stops after 30 bytes, a state of three
  // pairs, which needs 48, is refused, but one of a single pair, which needs 24, is taken. Whether
  // short reads fail has no part in what is expected.
  const std::vector<std::uint8_t> delivered(bytes.begin(), bytes.begin() + std::min(bytes.size(), readable));
  const std::optional<GateControlValues> expected = Model(delivered);
  Require(result == (expected ? Vst::kResultOk : Vst::kResultFalse), "a state is taken exactly when it is whole");
  const std::vector<std::uint8_t> after = StateOf(*gate);
  if (!expected)
  {
    Require(after == before, "a refused state changes nothing");
  }
  else
  {
    const auto pairs = StatePairs(after);
    Require(pairs.size() == gate_control_count - 1, "a state holds every setting but Learn");
    for (const auto& [id, value] : pairs)
    {
      // Compared bit by bit with no tolerance, so the plug-in must clamp and round just as Model
      // does, down to the sign of a zero.
      Require(SameBits(value, (*expected)[id]), "the restored values are the state's, clamped, NaN as default");
      const double shown = gate->getParamNormalized(id);
      Require(SameBits(shown, FindGateParameter(id)->normalized(value)), "the controller shows the restored values");
    }
  }
  // Runs after a refused state as well, as the gate must still work then.
  RequireFiniteProcessing(*gate);
  return 0;
}
