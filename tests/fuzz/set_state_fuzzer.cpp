// A state restored from arbitrary bytes, by each of the ways a host hands one
// back, from streams of any length that may fail part-way or deliver fewer
// bytes than asked for, on an instance whose values may be away from the
// defaults. The product's model says what must be restored, or refused with
// nothing changed; then a block of tone must come out finite.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzzed_module.h"
#include "fuzz/host_block.h"
#include "fuzz/promise.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace
{
using namespace Varo;
using namespace Varo::Fuzzing;

// The filters took the restored values: a block of tone on every main
// channel comes out finite.
void RequireFiniteProcessing(FuzzedModule& module)
{
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, 64, 44100.0};
  Require(module.processor().setupProcessing(setup) == Vst::kResultOk, "a plain set-up is accepted");
  module.component().activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
  const Vst::int32 channels = module.description.main_channels;
  const BusLayout bus{channels, true, std::vector<bool>(static_cast<std::size_t>(channels), true)};
  HostBlock block(false, 64, {bus}, {bus}, true, true);
  for (std::size_t channel = 0; channel < static_cast<std::size_t>(channels); ++channel)
  {
    for (std::size_t frame = 0; frame < block.Frames(); ++frame)
    {
      const double t = static_cast<double>(frame) / 44100.0;
      block.SetInput(0, channel, frame,
                     0.5 / static_cast<double>(channel + 1) * std::sin(2 * std::numbers::pi * 1000 * t));
    }
  }
  Require(module.processor().process(block.Data()) == Vst::kResultOk, "process answers kResultOk");
  for (const double sample : block.AllOutputs())
  {
    Require(std::isfinite(sample), "finite input gives finite output");
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FuzzInput input(data, size);
  const std::unique_ptr<FuzzedModule> module = MakeFuzzedModule();
  const std::uint8_t shape = input.Byte();
  // Away from the defaults, the values that a short stream leaves alone show.
  if ((shape & 1) != 0)
  {
    module->MoveAwayFromDefaults(input);
  }
  if ((shape & 2) != 0)
  {
    module->SetBypass();
  }
  StreamFaults faults;
  if ((shape & 4) != 0)
  {
    faults.fail_after_bytes =
      input.InRange<Vst::int64>(0, static_cast<Vst::int64>(module->description.state_size) + 12);
  }
  faults.short_read_fails = (shape & 8) != 0;
  const RestoreWay way = (shape & 0x30) == 0x10   ? RestoreWay::component
                         : (shape & 0x30) == 0x20 ? RestoreWay::controller_component_state
                                                  : RestoreWay::state_side;
  const auto rest = input.Bytes(input.Remaining());
  const std::vector<std::uint8_t> bytes(rest.begin(), rest.end());

  const std::vector<std::uint8_t> before = module->State();
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(bytes, faults);
  Vst::tresult result = Vst::kResultOk;
  switch (way)
  {
  case RestoreWay::component: result = module->component().setState(stream.get()); break;
  case RestoreWay::controller_component_state: result = module->controller().setComponentState(stream.get()); break;
  case RestoreWay::state_side:
    result = module->description.state_side == Testing::StateSide::controller
               ? module->controller().setState(stream.get())
               : module->component().setState(stream.get());
    break;
  }
  module->Restored(way, before, *stream, result);
  module->RequireHeld();
  RequireFiniteProcessing(*module);
  return 0;
}
