// setState with arbitrary bytes, from streams of any length that may fail
// part-way or deliver fewer bytes than asked for.
#include "fuzz_input.h"
#include "host_block.h"
#include "invariants.h"
#include "state_model.h"

#include "support/bound_expander.h"
#include "tools/hostlib/parameter_changes.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace
{
using namespace Varo;
using namespace Varo::Fuzzing;

// Switches bypass on through a parameter change in a process call. The zeroed ProcessData has no
// buses and no samples, so the call carries the change alone.
void SetBypass(Vst3Plugin& binding)
{
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(1, 1);
  changes->AddChange(Vst3Plugin::bypass_id, 0, 1.0);
  Vst::ProcessData data{};
  data.inputParameterChanges = changes.get();
  binding.process(data);
}

// True when restoring the first 44 bytes would change none of them: no value is NaN or out of
// range, and the flag is stored as 0 or 1. Bytes after the 44th do not count.
bool IsValidState(const PluginBase& plugin, const std::vector<std::uint8_t>& bytes)
{
  if (bytes.size() < SavedState::size)
  {
    return false;
  }
  const std::vector<std::uint8_t> state(bytes.begin(), bytes.begin() + SavedState::size);
  const SavedState saved = SavedState::FromBytes(state);
  const SavedState restored = Restored(plugin, saved);
  for (std::size_t index = 0; index < saved.values.size(); ++index)
  {
    if (!SameBits(saved.values[index], restored.values[index]))
    {
      return false;
    }
  }
  // Any flag other than zero restores as bypass on but is written back as 1, so a flag of 2 could
  // not come back byte for byte.
  return state[40] <= 1 && state[41] == 0 && state[42] == 0 && state[43] == 0;
}

// The filters took the restored values: a block of tone comes out finite.
void RequireFiniteProcessing(Vst3Plugin& binding)
{
  // 64 frames at 44100 Hz hold about one and a half periods of the 1 kHz tone.
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, 64, 44100.0};
  Require(binding.setupProcessing(setup) == Vst::kResultOk, "a plain set-up is accepted");
  binding.activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
  HostBlock block(false, 64, {BusLayout{}}, {BusLayout{}}, true, true);
  for (std::size_t frame = 0; frame < block.Frames(); ++frame)
  {
    block.SetInput(0, 0, frame, 0.5 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(frame) / 44100.0));
  }
  Require(binding.process(block.Data()) == Vst::kResultOk, "process answers kResultOk");
  for (const double sample : block.AllOutputs())
  {
    Require(std::isfinite(sample), "finite input gives finite output");
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FuzzInput input(data, size);
  Testing::BoundExpander expander;
  Vst3Plugin& binding = expander.binding();
  PluginBase& plugin = expander.plugin();

  // Each of the low four bits turns on one variation: 5, for example, moves the knobs and makes
  // the stream fail part-way.
  const std::uint8_t shape = input.Byte();
  // Away from the defaults, the values that a short stream leaves alone show.
  if ((shape & 1) != 0)
  {
    for (Vst::ParamID id = 0; id < 5; ++id)
    {
      binding.setParamNormalized(id, input.InRange<std::uint16_t>(0, 65535) / 65535.0);
    }
  }
  if ((shape & 2) != 0)
  {
    SetBypass(binding);
  }
  StreamFaults faults;
  if ((shape & 4) != 0)
  {
    // The range covers failures inside the 40-byte block, inside the flag after it, and beyond the
    // 44 bytes.
    faults.fail_after_bytes = input.InRange<Vst::int64>(0, 48);
  }
  faults.short_read_fails = (shape & 8) != 0;
  const auto rest = input.Bytes(input.Remaining());
  const std::vector<std::uint8_t> bytes(rest.begin(), rest.end());

  // Taken after the variations above and before setState, as the model needs the state that the
  // stream then overwrites.
  const SavedState before = SavedState::FromBytes(expander.State());
  std::vector<double> knobs_before;
  for (int index = 0; index < plugin.ParameterCount(); ++index)
  {
    knobs_before.push_back(KnobValue(plugin, index));
  }

  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(bytes, faults);
  const Vst::tresult result = expander.controller().setState(stream.get());
  // Only now can the model run: it works from the calls that setState made on the stream.
  const RestoreOutcome expected = ExpectedRestore(plugin, before, *stream);

  Require(result == expected.result, "setState answers kResultOk exactly when the bypass flag could be read");
  RequireParametersInRange(plugin);
  const std::vector<std::uint8_t> after = expander.State();
  Require(after == expected.state.Bytes(), "setState keeps what the stream delivered, limited to the ranges");
  for (int index = 0; index < plugin.ParameterCount(); ++index)
  {
    // Knobs and parameters can part here: a stream that fails after 40 bytes has changed the
    // parameters, yet the knobs must keep their old readings.
    const double shown = result == Vst::kResultOk ? plugin.GetParam(index)->NormalizedFromPlain()
                                                  : knobs_before[static_cast<std::size_t>(index)];
    Require(SameBits(KnobValue(plugin, index), shown), "the knobs follow a restored state and only that");
  }
  // ExpectedRestore has already required two calls, so both entries exist. A shorter read would
  // leave old bytes in the state, which the comparison below must not see.
  const bool whole_state_read = stream->calls()[0].moved == 40 && stream->calls()[1].moved == 4;
  if (whole_state_read && result == Vst::kResultOk && IsValidState(plugin, bytes))
  {
    // IsValidState has made sure of at least 44 bytes, so the comparison does not run past the end
    // of the input.
    Require(std::equal(after.begin(), after.end(), bytes.begin()), "a valid state comes back byte for byte");
  }

  RequireFiniteProcessing(binding);
  return 0;
}
