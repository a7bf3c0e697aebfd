// Sequences of host calls on one instance of the product this program is
// built for: set-up with odd rates, block sizes and sample sizes, bus
// arrangements and activation, blocks of any length (longer than announced,
// empty, without buffers, of the other sample size) whose channels may be
// missing or non-finite and whose parameter queues may lie, output changes
// or none, state save and restore of whole and damaged states, controller
// edits and reads, terminate and initialize again. What every module must do
// is checked here after each call; the product's model (fuzzed_module.h)
// checks the rest.
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzzed_module.h"
#include "fuzz/host_block.h"
#include "fuzz/promise.h"

#include "hostlib/parameter_changes.h"

#include <algorithm>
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
using Testing::BusFacts;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
// Samples past the block's length, which the plug-in must not touch.
constexpr Vst::int32 margin = 5;
// The longest block the host hands over, whatever the set-up announced.
constexpr Vst::int32 longest_block = 1 << 16;

// The comparison is on bit patterns, so a NaN in the host's input equals its copy, where == would
// report a change, and 0.0 turned into -0.0 counts as a change.
bool SameBits(double first, double second)
{
  return std::bit_cast<std::uint64_t>(first) == std::bit_cast<std::uint64_t>(second);
}

// One plug-in instance together with what the host knows of it. The four plain fields at the end
// record what earlier calls established, and later calls are judged against them, so each handler
// must update them exactly when the plug-in's answer says the change took place.
class Session
{
public:
  explicit Session(FuzzInput& input) : input(input), module(MakeFuzzedModule()) {}

  void Run()
  {
    // The input is the script: every choice is drawn from it, so the same bytes give the same
    // calls. The sequence ends when the bytes run out.
    while (!input.Empty())
    {
      // Three of the thirteen numbers lead to Process, since blocks are what the other calls are
      // meant to disturb.
      switch (input.InRange(0, 12))
      {
      case 0: SetupProcessing(); break;
      case 1: SetBusArrangements(); break;
      case 2: ActivateBus(); break;
      // The active state is not recorded here, so blocks and set-ups may follow in either state,
      // and activating twice in a row must also answer kResultOk.
      case 3: Require(component().setActive(input.Byte()) == Vst::kResultOk, "setActive answers kResultOk"); break;
      case 4:
      case 5:
      case 6: Process(); break;
      case 7: SaveAndRestore(); break;
      case 8: RestoreDamaged(); break;
      case 9: SetParamNormalized(); break;
      case 10: GetParamNormalized(); break;
      case 11: TerminateOrInitialize(); break;
      default: Query(); break;
      }
      // Checked after every step, so a broken promise is reported at the call that broke it and
      // not some calls later.
      module->RequireHeld();
    }
  }

private:
  Vst::IComponent& component() { return module->component(); }
  Vst::IAudioProcessor& processor() { return module->processor(); }
  Vst::IEditController& controller() { return module->controller(); }

  // The bus as the module describes it, if it has one there.
  const BusFacts* Bus(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index) const
  {
    // After terminate the plug-in has no buses to show unless the module says it still answers.
    // Callers turn the null into an expected kResultFalse. Types other than kAudio find nothing
    // either way.
    const bool answering = initialized || module->AnswersUninitialized();
    for (const BusFacts& bus : module->description.buses)
    {
      if (answering && type == Vst::kAudio && bus.direction == direction && bus.index == index)
      {
        return &bus;
      }
    }
    return nullptr;
  }

  // Counts the described buses whether or not the plug-in is initialized, unlike Bus, because a
  // host may go on sending blocks laid out for them.
  Vst::int32 BusCount(Vst::BusDirection direction) const
  {
    const auto& buses = module->description.buses;
    return static_cast<Vst::int32>(
      std::count_if(buses.begin(), buses.end(), [&](const BusFacts& bus) { return bus.direction == direction; }));
  }

  // Every bus keeps an arrangement it can serve: one speaker up to its channels.
  void RequireServableArrangements()
  {
    for (const BusFacts& bus : module->description.buses)
    {
      Vst::SpeakerArrangement now = 0;
      const Vst::tresult result = processor().getBusArrangement(bus.direction, bus.index, now);
      // Buses are walked from the description, so after terminate the same loop checks that they
      // are refused, where Bus returns null.
      Require(result == (Bus(Vst::kAudio, bus.direction, bus.index) ? Vst::kResultOk : Vst::kResultFalse),
              "only existing buses have an arrangement");
      // Each speaker is one bit, so the bit count is the channel count: kStereo has two bits and
      // suits a bus of two channels, while 0x3F has six and does not. Zero speakers is never a
      // valid answer.
      Require(result != Vst::kResultOk || (std::popcount(now) >= 1 && std::popcount(now) <= bus.channels),
              "every bus keeps an arrangement of the channels it has");
    }
  }

  // The refusals are checked in a fixed order: sample size first, then rate and block size. A
  // set-up wrong in both ways must therefore answer kResultFalse, not kInvalidArgument.
  void SetupProcessing()
  {
    Vst::ProcessSetup setup{};
    setup.processMode = input.InRange(-1, 3);
    setup.symbolicSampleSize =
      input.OneOfOr<Vst::int32>({Vst::kSample32, Vst::kSample64, 2, -1}, [&] { return input.Raw<Vst::int32>(); });
    setup.maxSamplesPerBlock = input.OneOfOr<Vst::int32>(
      {512, 64, 1, 2, 3, 7, 100, 128, 1024, 4096, 8192, 0, -1, -3, 1 << 30}, [&] { return input.InRange(1, 1 << 16); });
    setup.sampleRate =
      input.OneOfOr({44100.0,      48000.0,      96000.0, 192000.0, 768000.0,     8000.0,   22050.5,   1.0,
                     1.4,          2.0,          0.99,    0.0,      -44100.0,     1e-300,   1536000.0, 1536000.5,
                     2147483647.0, 2147483648.0, 1e9,     1e12,     not_a_number, infinity, -infinity},
                    [&] { return input.AnyDouble(); });
    const Vst::tresult result = processor().setupProcessing(setup);
    // The cast turns -1 into 4294967295, so one comparison leaves just kSample32 (0) and kSample64
    // (1).
    if (static_cast<Vst::uint32>(setup.symbolicSampleSize) > 1)
    {
      Require(result == Vst::kResultFalse, "an unknown sample size is refused");
      return;
    }
    if (!module->UsableRate(setup.sampleRate) || setup.maxSamplesPerBlock <= 0)
    {
      Require(result == Vst::kInvalidArgument, "a rate or block size no filter can take is refused");
      return;
    }
    // No answer is required here for a set-up that passed both checks; the module gets the result
    // and judges it.
    module->SetUp(setup, result);
    if (result == Vst::kResultOk)
    {
      // Taken over only on success: after a refused set-up the plug-in is still held to the
      // previous one, and FramesFrom and Process go on from that.
      block_size = setup.maxSamplesPerBlock;
      single = setup.symbolicSampleSize == Vst::kSample32;
      sample_rate = setup.sampleRate;
    }
  }

  std::vector<Vst::SpeakerArrangement> ArrangementsFrom(Vst::int32 count)
  {
    // A negative count gives an empty list here, but the plug-in is still told the negative
    // number.
    std::vector<Vst::SpeakerArrangement> arrangements(static_cast<std::size_t>(std::max(count, 0)));
    for (Vst::SpeakerArrangement& arrangement : arrangements)
    {
      arrangement = input.OneOfOr<Vst::SpeakerArrangement>({Vst::kMono, Vst::kStereo, Vst::kSpeakerL, 0x3F, 0},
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
    // Bit 0 leaves out the input list and bit 1 the output list. The counts stay as drawn, so a
    // null list may come with a count of 3.
    Vst::SpeakerArrangement* input_list = (missing & 1) != 0 ? nullptr : inputs.data();
    Vst::SpeakerArrangement* output_list = (missing & 2) != 0 ? nullptr : outputs.data();
    const Vst::tresult result = processor().setBusArrangements(input_list, input_count, output_list, output_count);
    // The order matters: Fits is asked only once both lists are given and both counts are at least
    // 1, so it need not handle null or empty lists.
    const bool fits = input_list != nullptr && output_list != nullptr && input_count >= 1 && output_count >= 1 &&
                      module->Fits(input_list, input_count, output_list, output_count);
    Require(result == (fits ? Vst::kResultOk : Vst::kResultFalse), "exactly the arrangements served are taken");
    // Also run after a refusal, which must leave every bus with an arrangement it can serve.
    RequireServableArrangements();
    module->Arranged();
  }

  void ActivateBus()
  {
    const Vst::MediaType type =
      input.OneOfOr<Vst::MediaType>({Vst::kAudio, Vst::kEvent, -1}, [&] { return input.Raw<Vst::MediaType>(); });
    const Vst::BusDirection direction = input.OneOf<Vst::BusDirection>({Vst::kInput, Vst::kOutput, 2, -1});
    const Vst::int32 index = input.OneOfOr<Vst::int32>({0, 1, 2, -1}, [&] { return input.Raw<Vst::int32>(); });
    const Vst::TBool state = input.OneOfOr<Vst::TBool>({0, 1}, [&] { return input.Byte(); });
    const Vst::tresult result = component().activateBus(type, direction, index, state);
    // The state asked for plays no part in the expected answer: switching an existing bus on or
    // off, even repeatedly, must succeed.
    Require(result == (Bus(type, direction, index) ? Vst::kResultOk : Vst::kResultFalse),
            "only existing buses are activated");
    module->BusActivated(type, direction, index, state, result);
  }

  BusLayout BusLayoutFrom()
  {
    BusLayout layout;
    const std::uint8_t shape = input.Byte();
    // With bits 4 to 6 all clear, one byte value in eight, the channel count is drawn from the odd
    // ones; otherwise it is the count the product works with.
    layout.channels =
      (shape & 0x70) == 0 ? input.OneOf<Vst::int32>({0, 1, 2, -1, 3}) : module->description.main_channels;
    layout.channel_list = (shape & 0x0F) != 0;
    // The first array is missing when bit 7 is set and bit 0 clear, the second when bit 3 is set
    // and bit 1 clear; the third is always given. For 0x98 the main channel count and the list are
    // kept, but both first arrays are missing.
    layout.arrays = {(shape & 0x80) == 0 || (shape & 0x01) != 0, (shape & 0x0A) != 0x08, true};
    return layout;
  }

  std::vector<BusLayout> BusLayoutsFrom(Vst::int32 buses)
  {
    // As many buses as the module has, one, none, or one more than it has.
    std::vector<BusLayout> layouts(
      input.OneOf<std::size_t>({static_cast<std::size_t>(buses), 1, 0, static_cast<std::size_t>(buses) + 1}));
    for (BusLayout& layout : layouts)
    {
      layout = BusLayoutFrom();
    }
    return layouts;
  }

  Vst::int32 FramesFrom()
  {
    // Before the first accepted set-up block_size is 0 and counts as 1. An announced 1 << 30 is
    // cut to 16384, so that four times the block is still no more than longest_block and the
    // arrays stay allocatable.
    const Vst::int32 block = std::clamp(block_size, 1, longest_block / 4);
    switch (input.InRange(0, 3))
    {
    case 0:
      // Lengths at the edges of what was announced, such as one frame less or more, along with
      // empty and negative blocks.
      return input.OneOf<Vst::int32>({block, 0, 1, 2, 17, 300, 513, 5000, block - 1, block + 1, 2 * block + 3, -1,
                                      std::numeric_limits<Vst::int32>::min()});
    case 1: return input.InRange(0, 4 * block);
    case 2: return input.InRange(0, 20000);
    default: return block;
    }
  }

  // Noise at one of a few levels; now and then non-finite samples among it.
  void FillInputs(HostBlock& block)
  {
    // 3e38 still fits a float, whose largest value is about 3.4e38; 1e300 would become infinite
    // there and poison a block meant to be finite.
    const double loudest = block.Single() ? 3e38 : 1e300;
    const double amplitude = input.OneOf({1.0, 0.0, 1e-3, 1e-310, 1e5, loudest});
    const bool poisoned = input.Byte() == 0xFF;
    // The low bit is forced on because the shifts below would keep a state of zero at zero for
    // ever.
    std::uint64_t noise = input.Raw<std::uint64_t>() | 1;
    block.FillInputs(
      [&]
      {
        // A xorshift generator stretches one drawn number over the whole block, so long blocks do
        // not use up the input.
        noise ^= noise << 13;
        noise ^= noise >> 7;
        noise ^= noise << 17;
        if (poisoned && noise % 17 == 0)
        {
          return noise % 3 == 0 ? not_a_number : noise % 3 == 1 ? infinity : -infinity;
        }
        // The upper 53 bits divided by 2^52 lie in [0, 2), so the factor lies in [-1, 1). For
        // example, 2^51 gives 0.5 - 1 = -0.5.
        return amplitude * (static_cast<double>(noise >> 11) / static_cast<double>(1ull << 52) - 1.0);
      });
  }

  // Builds a block, copies its input, calls process, then compares. The copy has to be taken
  // before the call, and the block, the changes and the reports must outlive it, as ProcessData
  // holds bare pointers to them.
  void Process()
  {
    const Vst::int32 frames = FramesFrom();
    const std::vector<BusLayout> inputs = BusLayoutsFrom(BusCount(Vst::kInput));
    const std::vector<BusLayout> outputs = BusLayoutsFrom(BusCount(Vst::kOutput));
    const std::uint8_t lists = input.Byte();
    // One block in eight comes in the sample size that was not set up.
    const bool block_single = input.InRange(0, 7) == 0 ? !single : single;
    // Arrays are longer than the block by the margin, so a write past the end lands in memory that
    // is checked below. A negative length still gets arrays of 5 frames.
    HostBlock block(block_single, std::max(frames, 0) + margin, inputs, outputs, (lists & 0x0F) != 0,
                    (lists & 0xF0) != 0);
    // The real length, negative ones included, is announced apart from the array length given
    // above.
    block.Data().numSamples = frames;
    FillInputs(block);
    std::unique_ptr<FuzzParameterChanges> changes;
    if (input.Bool())
    {
      std::vector<QueueShape> queues = module->QueuesFrom(input);
      // Counted before the queues are moved away. The true count stands twice among the five
      // choices, the others claim one queue too many, a negative number or none.
      const auto count = static_cast<Vst::int32>(queues.size());
      const Vst::int32 claimed = input.OneOf<Vst::int32>({count, count, count + 1, -1, 0});
      changes = std::make_unique<FuzzParameterChanges>(std::move(queues), claimed);
    }
    Ptr<ParameterChanges> reported = MakeObject<ParameterChanges>(input.InRange(0, 40), 4);
    const bool with_reports = input.Bool();
    Vst::ProcessData& data = block.Data();
    data.processMode = input.InRange(0, 2);
    data.inputParameterChanges = changes.get();
    data.outputParameterChanges = with_reports ? reported.get() : nullptr;
    std::vector<std::vector<double>> inputs_before(inputs.size());
    for (std::size_t bus = 0; bus < inputs.size(); ++bus)
    {
      // The copy of a bus runs up to its first channel without an array, and each channel is
      // copied with its margin.
      for (std::size_t channel = 0; block.HasInput(bus, channel); ++channel)
      {
        inputs_before[bus].resize(block.Frames() * (channel + 1));
        for (std::size_t frame = 0; frame < block.Frames(); ++frame)
        {
          // Channels lie one after another: with 64 frames and the margin each takes 69, so frame
          // 3 of channel 1 is at 72. The check below gets it back as 72 / 69 = 1 and 72 % 69 = 3.
          inputs_before[bus][channel * block.Frames() + frame] = block.Input(bus, channel, frame);
        }
      }
    }

    const Vst::tresult result = processor().process(data);
    // The negative length is tested first, so the module is never asked about a block with one.
    const bool refused = frames < 0 || module->Refuses(block);
    Require(result == (refused ? Vst::kInvalidArgument : Vst::kResultOk),
            "process refuses a negative length, and what the module cannot serve, and takes the rest");
    // Holds for refused blocks as well, and for the margin.
    for (std::size_t bus = 0; bus < inputs.size(); ++bus)
    {
      for (std::size_t at = 0; at < inputs_before[bus].size(); ++at)
      {
        Require(SameBits(block.Input(bus, at / block.Frames(), at % block.Frames()), inputs_before[bus][at]),
                "process leaves the host's input alone");
      }
    }
    for (std::size_t bus = 0; bus < outputs.size(); ++bus)
    {
      for (std::size_t channel = 0; block.HasOutput(bus, channel); ++channel)
      {
        for (std::size_t frame = 0; frame < block.Frames(); ++frame)
        {
          const double sample = block.Output(bus, channel, frame);
          if (refused || frame >= static_cast<std::size_t>(std::max(frames, 0)))
          {
            // Exact equality works because 0.375 is represented exactly in both float and double.
            // An accepted block of 64 frames must leave frames 64 to 68 alone, a refused one every
            // frame.
            Require(sample == HostBlock::untouched, "nothing past the block, or of a refused block, is touched");
          }
          else
          {
            // The plug-in guards what it reads, so nothing non-finite comes out.
            Require(std::isfinite(sample), "every output sample is finite");
          }
        }
      }
    }
    // The module is not told of a refused block, so its model must not expect any parameter change
    // carried by one.
    if (refused)
    {
      return;
    }
    // An empty block has no offset below its length, so its reports are not held to the check on
    // offsets.
    if (block_size > 0 && frames > 0 && with_reports)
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
    // The changes are lent for this call and freed when Process returns; the pointer is null when
    // the block carried none.
    module->Processed(block, inputs_before, changes.get());
  }

  void SaveAndRestore()
  {
    const std::vector<std::uint8_t> saved = module->State();
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(saved);
    // Products differ in which side holds their state, and the stream must go back to the side
    // that the description names.
    const Vst::tresult result = module->description.state_side == Testing::StateSide::controller
                                  ? controller().setState(stream.get())
                                  : component().setState(stream.get());
    Require(result == Vst::kResultOk, "the plug-in's own state restores");
    // State is read anew and compared byte for byte, so a value that is rounded on its way through
    // the plug-in shows.
    Require(module->State() == saved, "restoring the plug-in's own state changes nothing");
    module->SavedAndRestored(saved);
  }

  std::vector<std::uint8_t> DamagedStateFrom()
  {
    // Starts from the current state, so that damage can reach past checks that random bytes would
    // fail early.
    std::vector<std::uint8_t> bytes = module->State();
    switch (input.InRange(0, 2))
    {
    case 0:
      // The test for empty also keeps size() - 1 from wrapping around. Up to four bytes are
      // overwritten, possibly by their own value, so the state may come out whole.
      for (int change = input.InRange(0, 4); change > 0 && !bytes.empty(); --change)
      {
        bytes[input.InRange<std::size_t>(0, bytes.size() - 1)] = input.Byte();
      }
      break;
    case 1:
    {
      const auto raw = input.Bytes(input.InRange(0, 50));
      bytes.assign(raw.begin(), raw.end());
      break;
    }
    // Cuts the state short or extends it by up to four zero bytes.
    default: bytes.resize(input.InRange<std::size_t>(0, bytes.size() + 4)); break;
    }
    return bytes;
  }

  void RestoreDamaged()
  {
    std::vector<std::uint8_t> bytes = DamagedStateFrom();
    StreamFaults faults;
    const std::uint8_t shape = input.Byte();
    if ((shape & 1) != 0)
    {
      // The limit may lie up to four bytes past a whole state, so the fault can also come too late
      // to matter.
      faults.fail_after_bytes =
        input.InRange<Vst::int64>(0, static_cast<Vst::int64>(module->description.state_size) + 4);
    }
    faults.short_read_fails = (shape & 2) != 0;
    // Must be read before the restore, since the module needs the old values to tell what a failed
    // one left unchanged.
    const std::vector<std::uint8_t> before = module->State();
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes), faults);
    RestoreWay way = RestoreWay::state_side;
    Vst::tresult result = Vst::kResultOk;
    // Bits 2 and 3 both set, one shape in four, pick a way other than the usual one; bit 4 then
    // chooses between the component and the controller.
    if ((shape & 0x0C) == 0x0C)
    {
      way = (shape & 0x10) != 0 ? RestoreWay::component : RestoreWay::controller_component_state;
      result = way == RestoreWay::component ? component().setState(stream.get())
                                            : controller().setComponentState(stream.get());
    }
    else
    {
      result = module->description.state_side == Testing::StateSide::controller ? controller().setState(stream.get())
                                                                                : component().setState(stream.get());
    }
    // Whether the result is right depends on the damage and the way taken, so it is left to the
    // module.
    module->Restored(way, before, *stream, result);
  }

  void SetParamNormalized()
  {
    const Vst::ParamID id = module->ParamIdFrom(input);
    const double value = module->NormalizedFrom(input);
    const Vst::tresult result = controller().setParamNormalized(id, value);
    // Only NaN is settled here; the answer to other values, in range or not, is for the module to
    // judge.
    Require(!std::isnan(value) || result != Vst::kResultOk, "NaN sets nothing");
    module->ParameterSet(id, value, result);
  }

  void GetParamNormalized()
  {
    const Vst::ParamID id = module->ParamIdFrom(input);
    const double value = controller().getParamNormalized(id);
    // NaN fails both comparisons, so it is caught here too.
    Require(value >= 0 && value <= 1, "a normalised value lies in [0, 1]");
    module->ParameterRead(id, value);
  }

  void TerminateOrInitialize()
  {
    if (input.Bool())
    {
      // Also required when the plug-in is already terminated, as the choice does not look at
      // initialized.
      Require(component().terminate() == Vst::kResultOk, "terminate answers kResultOk");
      initialized = false;
      module->Terminated();
      return;
    }
    const Vst::tresult result = component().initialize(module->host_context());
    // A second initialize without a terminate between must answer kResultFalse and leaves the
    // instance initialized, which is why the flag is set either way.
    Require(result == (initialized ? Vst::kResultFalse : Vst::kResultOk), "initialize succeeds once");
    initialized = true;
    module->Initialized(result);
  }

  void Query()
  {
    const Vst::int32 size = input.OneOfOr<Vst::int32>({0, 1, 2, -1}, [&] { return input.Raw<Vst::int32>(); });
    Require(processor().canProcessSampleSize(size) == (size == 0 || size == 1 ? Vst::kResultOk : Vst::kResultFalse),
            "single and double precision are offered");
    // Judged at the rate of the last accepted set-up, or 44100 before there was one.
    module->LatencyRead(processor().getLatencySamples(), processor().getTailSamples(), sample_rate);
    const Vst::MediaType type = input.OneOf<Vst::MediaType>({Vst::kAudio, Vst::kEvent, 7});
    const Vst::BusDirection direction = input.OneOf<Vst::BusDirection>({Vst::kInput, Vst::kOutput, -1});
    const Vst::int32 index = input.OneOf<Vst::int32>({0, 1, 2, -1});
    const BusFacts* bus = Bus(type, direction, index);
    Vst::BusInfo info{};
    Require(component().getBusInfo(type, direction, index, info) == (bus ? Vst::kResultOk : Vst::kResultFalse),
            "only existing buses are described");
    // The description is read only if the bus exists; after a refusal nothing is asked of it.
    Require(!bus || (info.channelCount >= 1 && info.channelCount <= bus->channels),
            "each bus has the channels of its arrangement");
    RequireServableArrangements();
  }

  FuzzInput& input;
  std::unique_ptr<FuzzedModule> module;
  // The module is expected to come initialized from MakeFuzzedModule, so an initialize before any
  // terminate must be refused.
  bool initialized = true;
  // The last set-up accepted; before the first there are no buffers to process in.
  Vst::int32 block_size = 0;
  // Until a set-up is accepted, blocks are taken to be in single precision.
  bool single = true;
  double sample_rate = 44100;
};
} // namespace

// Each input gets an instance of its own, so no state carries over and a failure can be replayed
// from its bytes alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FuzzInput input(data, size);
  Session(input).Run();
  return 0;
}
