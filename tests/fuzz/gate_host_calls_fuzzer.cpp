// Sequences of host calls on one VaroGate instance: set-up with odd rates,
// block sizes and sample sizes, bus arrangements and activation of the
// sidechain, blocks of any length (longer than announced, empty, without
// buffers, of the wrong sample size) with main and sidechain channels that
// may be missing or non-finite and parameter queues that may lie, output
// changes or none, state save and restore, controller edits, terminate and
// initialize again. What each call must do is checked after it.
#include "fuzz_input.h"
#include "gate_fuzz_choices.h"
#include "host_block.h"
#include "promise.h"

#include "gate/gate_parameters.h"
#include "tools/hostlib/host_application.h"
#include "tools/hostlib/memory_stream.h"
#include "tools/hostlib/parameter_changes.h"

#include <algorithm>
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
// Samples past the block's length, which the plug-in must not touch.
constexpr Vst::int32 margin = 5;

// One run of host calls on one gate. Each step draws its arguments, makes the call and requires
// the right answer at once. The fields set_up, single and sample_rate model the set-up the plug-in
// should hold, and Process and CheckLatency take their expectations from them, so they must change
// only as the plug-in's own set-up does.
class Session
{
public:
  explicit Session(FuzzInput& input) : input(input), gate(MakeGate()) {}

  void Run()
  {
    while (!input.Empty())
    {
      switch (input.InRange(0, 10))
      {
      case 0: SetupProcessing(); break;
      case 1: SetBusArrangements(); break;
      case 2:
        // The index may name no bus, and which answer fits is not modelled; only kInternalError is
        // ruled out.
        Require(gate->activateBus(Vst::kAudio, Vst::kInput, input.InRange(0, 2), input.Bool()) != Vst::kInternalError,
                "activateBus answers");
        break;
      case 3: Require(gate->setActive(input.Bool()) == Vst::kResultOk, "setActive answers kResultOk"); break;
      // Three of the eleven choices lead here, so blocks are the commonest call.
      case 4:
      case 5:
      case 6: Process(); break;
      case 7: SaveAndRestore(); break;
      case 8: SetParamNormalized(); break;
      case 9: CheckLatency(); break;
      case 10:
        gate->terminate();
        // The set-up fields keep their values here, so the later checks expect the set-up to
        // outlast terminate and initialize.
        Require(gate->initialize(host.get()) == Vst::kResultOk, "initialize after terminate answers kResultOk");
        break;
      }
    }
  }

private:
  void SetupProcessing()
  {
    const double rate = input.OneOfOr<double>({44100.0, 48000.0, 96000.0, 8000.0, 1.0, 0.0, -44100.0, infinity,
                                               not_a_number, 1e9, 768000.0},
                                              [&] { return input.AnyDouble(); });
    const Vst::int32 block = input.OneOf<Vst::int32>({1, 7, 64, 512, 4096, 0, -3, 1 << 30});
    const Vst::int32 sample_size = input.OneOf<Vst::int32>({Vst::kSample32, Vst::kSample64, 2});
    Vst::ProcessSetup setup{Vst::kRealtime, sample_size, block, rate};
    const Vst::tresult result = gate->setupProcessing(setup);
    // The sample size is judged before the rate and block size: size 2 with a rate of 0 must
    // answer kResultFalse, not kInvalidArgument. Returning early leaves the model alone, so an
    // earlier set-up still counts after a refusal.
    if (sample_size > 1)
    {
      Require(result == Vst::kResultFalse, "an unknown sample size is refused");
      return;
    }
    // Written as a negated range so that NaN, for which both comparisons are false, counts as
    // unusable. A rate of 1.0 is still usable, 1e9 is not.
    if (!(rate >= 1.0 && rate <= 1536000.0) || block <= 0)
    {
      Require(result == Vst::kInvalidArgument, "an unusable rate or block size is refused");
      return;
    }
    Require(result == Vst::kResultOk || result == Vst::kInternalError, "a usable set-up is taken or fails whole");
    // A set-up that fails with kInternalError ends any earlier one: set_up turns false, and
    // Process then expects blocks of either sample size to be taken.
    set_up = result == Vst::kResultOk;
    single = sample_size == Vst::kSample32;
    sample_rate = rate;
  }

  void SetBusArrangements()
  {
    const auto arrangement = [&] {
      return input.OneOf<Vst::SpeakerArrangement>({Vst::kMono, Vst::kStereo, Vst::kSpeakerL, 0x3F, 0});
    };
    // The arrays are as long as the largest counts drawn below, 3 and 2, so a count never reaches
    // past its array.
    Vst::SpeakerArrangement inputs[3] = {arrangement(), arrangement(), arrangement()};
    Vst::SpeakerArrangement outputs[2] = {arrangement(), arrangement()};
    const Vst::int32 input_count = input.InRange(0, 3);
    const Vst::int32 output_count = input.InRange(0, 2);
    const Vst::tresult result = gate->setBusArrangements(inputs, input_count, outputs, output_count);
    const auto supported = [](Vst::SpeakerArrangement a) { return a == Vst::kMono || a == Vst::kStereo; };
    // The main output must match the main input, while a second input need only be mono or stereo
    // itself: stereo and mono in with stereo out fits, mono in with stereo out does not. The
    // second arrangement matters only when the count includes it.
    const bool fits = input_count >= 1 && input_count <= 2 && output_count == 1 && supported(inputs[0]) &&
                      outputs[0] == inputs[0] && (input_count < 2 || supported(inputs[1]));
    Require(result == (fits ? Vst::kResultOk : Vst::kResultFalse), "exactly the supported arrangements are taken");
    // Checked after refusals too, so a refused call must not leave a bus with an arrangement from
    // the rejected list.
    for (Vst::int32 index = 0; index < 2; ++index)
    {
      Vst::SpeakerArrangement now = 0;
      Require(gate->getBusArrangement(Vst::kInput, index, now) == Vst::kResultOk && supported(now),
              "every bus stays mono or stereo");
    }
  }

  // Twelve of the sixteen outcomes give an ordinary sample, from -1.0 for 0 to just under 1.0 for
  // 65535. Of the others, 1e300 lies beyond the range of a float and 1e-310 is subnormal even as a
  // double.
  double Sample()
  {
    switch (input.InRange(0, 15))
    {
    case 0: return not_a_number;
    case 1: return input.Bool() ? infinity : -infinity;
    case 2: return input.Bool() ? 1e300 : -1e300;
    case 3: return 1e-310;
    default: return (input.InRange<std::uint16_t>(0, 65535) - 32768) / 32768.0;
    }
  }

  // Draws a layout, samples and parameter queues, calls process once, then checks the answer,
  // every output buffer present and the reported changes. What to expect follows from the length
  // and the modelled set-up alone; faulty buses or queues must not change the answer.
  void Process()
  {
    const Vst::int32 frames = input.OneOf<Vst::int32>({0, 1, 17, 64, 300, 513, 5000, -1});
    // One block in eight comes in the sample size that was not set up.
    const bool block_single = input.InRange(0, 7) == 0 ? !single : single;
    std::vector<BusLayout> inputs(input.InRange(0, 3));
    for (BusLayout& bus : inputs)
    {
      bus.channels = input.OneOf<Vst::int32>({1, 2, 2, 0, 3, -1});
      bus.channel_list = input.InRange(0, 7) != 0;
      // Zero or negative channel counts still get one entry, so that arrays[0] below exists.
      bus.arrays.assign(static_cast<std::size_t>(std::max(bus.channels, 1)), true);
      if (input.InRange(0, 7) == 0)
      {
        bus.arrays[0] = false;
      }
    }
    std::vector<BusLayout> outputs(input.InRange(0, 2));
    for (BusLayout& bus : outputs)
    {
      bus.channels = input.OneOf<Vst::int32>({2, 1, 0, 3});
      bus.channel_list = input.InRange(0, 7) != 0;
      bus.arrays.assign(static_cast<std::size_t>(std::max(bus.channels, 1)), true);
    }
    // The buffers are longer than the length announced in numSamples: 64 frames get 69, and a
    // length of -1 still gets 5, which must all stay untouched.
    HostBlock block(block_single, std::max(frames, 0) + margin, inputs, outputs, input.InRange(0, 7) != 0,
                    input.InRange(0, 7) != 0);
    block.Data().numSamples = frames;
    block.FillInputs([&] { return Sample(); });
    const bool with_changes = input.Bool();
    Ptr<ParameterChanges> reported = MakeObject<ParameterChanges>(input.InRange(0, 40), 4);
    const bool with_reports = input.Bool();
    std::vector<QueueShape> shapes = GateQueuesFrom(input);
    // Taken before the move on the next line, after which `shapes` can no longer tell its size.
    const auto count = static_cast<Vst::int32>(shapes.size());
    FuzzParameterChanges queues(std::move(shapes), input.OneOf<Vst::int32>({count, count, count + 1, -1, 0}));
    block.Data().inputParameterChanges = with_changes ? &queues : nullptr;
    block.Data().outputParameterChanges = with_reports ? reported.get() : nullptr;

    const Vst::tresult result = gate->process(block.Data());
    // A negative length is refused with or without a set-up, but the sample size can only be wrong
    // once a set-up has fixed one.
    const bool refused = frames < 0 || (set_up && block_single != single);
    Require(result == (refused ? Vst::kInvalidArgument : Vst::kResultOk),
            "process refuses a negative length and the other sample size, and takes the rest");
    for (std::size_t bus = 0; bus < outputs.size(); ++bus)
    {
      for (std::size_t channel = 0; channel < static_cast<std::size_t>(std::max(outputs[bus].channels, 1)); ++channel)
      {
        // Buses may come without a channel list or with no channels, so only buffers that exist
        // are read.
        if (!block.HasOutput(bus, channel))
        {
          continue;
        }
        for (std::size_t frame = 0; frame < block.Frames(); ++frame)
        {
          const double sample = block.Output(bus, channel, frame);
          // A refused block counts as beyond from its first frame on. For a block of 17 frames
          // that was taken, the frames beyond are 17 to 21.
          const bool beyond = refused || frame >= static_cast<std::size_t>(std::max(frames, 0));
          if (beyond)
          {
            Require(sample == HostBlock::untouched, "nothing past the block, or of a refused block, is touched");
          }
          else
          {
            // Holds even though Sample feeds in NaN, infinities and huge values.
            Require(std::isfinite(sample), "every output sample is finite");
          }
        }
      }
    }
    // An empty block is left out, since no offset could lie inside it.
    if (result == Vst::kResultOk && set_up && frames > 0 && with_reports)
    {
      for (Vst::int32 index = 0; index < reported->getParameterCount(); ++index)
      {
        Vst::IParamValueQueue* queue = reported->getParameterData(index);
        for (Vst::int32 point = 0; point < queue->getPointCount(); ++point)
        {
          Vst::int32 offset = 0;
          double value = 0;
          queue->getPoint(point, offset, value);
          Require(value >= 0 && value <= 1 && offset >= 0 && offset < frames,
                  "reported values are normalised and inside the block");
        }
      }
    }
  }

  void SaveAndRestore()
  {
    Ptr<MemoryStream> saved = MakeObject<MemoryStream>();
    auto& component = static_cast<Vst::IComponent&>(*gate);
    Require(component.getState(saved.get()) == Vst::kResultOk, "getState answers kResultOk");
    // Writing left the stream at its end; without this, setState would find nothing to read.
    saved->Rewind();
    Require(component.setState(saved.get()) == Vst::kResultOk, "a saved state restores");
    Ptr<MemoryStream> again = MakeObject<MemoryStream>();
    component.getState(again.get());
    // Comparing bytes shows differences that == on doubles would miss, such as -0.0 coming back as
    // 0.0.
    Require(again->bytes() == saved->bytes(), "a restored state saves as the same bytes");
    for (const auto& [id, value] : StatePairs(saved->bytes()))
    {
      const GateParameter& parameter = *FindGateParameter(id);
      Require(value >= parameter.minimum && value <= parameter.maximum, "saved values lie inside their ranges");
    }
  }

  void SetParamNormalized()
  {
    const Vst::ParamID id = GateParamIdFrom(input);
    const double value = GateNormalizedFrom(input);
    const Vst::tresult result = gate->setParamNormalized(id, value);
    const bool known = FindGateParameter(id) != nullptr;
    Require(result == (known && !std::isnan(value) ? Vst::kResultOk : Vst::kResultFalse),
            "known parameters take any value but NaN");
    // The comparison is exact, so 0.499 must come back as 0.499 even for a list parameter, while
    // 2.0 and infinity come back as 1.0.
    if (result == Vst::kResultOk)
    {
      Require(gate->getParamNormalized(id) == std::clamp(value, 0.0, 1.0), "the controller keeps the value, clamped");
    }
  }

  void CheckLatency()
  {
    // The bound is 0.05 seconds at the modelled rate plus one sample: 44100 gives 2205 + 1 = 2206.
    // Before any set-up the initial sample_rate applies.
    Require(gate->getLatencySamples() <= static_cast<Vst::uint32>(std::lround(0.05 * sample_rate)) + 1,
            "the latency is at most the longest lookahead");
  }

  FuzzInput& input;
  // Serves only the initialize that follows a terminate; MakeGate gives the gate a host of its own
  // for the first one.
  Ptr<HostApplication> host = MakeObject<HostApplication>();
  Ptr<GatePlugin> gate;
  bool set_up = false;
  // False means 64-bit samples. It binds the plug-in only while set_up is true; before that it
  // just picks the usual size of the blocks.
  bool single = false;
  double sample_rate = 44100;
};
} // namespace

// Each input gets a new session and a new gate, so nothing carries over and an input that fails
// does so again on its own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FuzzInput input(data, size);
  Session session(input);
  session.Run();
  return 0;
}
