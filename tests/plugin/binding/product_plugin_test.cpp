// The shared product plug-in driving a product of the tests' own: a trim
// with one gain, a button that sets the gain back to 0 dB by itself, and a
// peak meter. Nothing of it is VaroGate's, so what holds here holds for any
// product the binding is given.
#include "plugin/binding/product_plugin.h"

#include "hostlib/host_application.h"
#include "hostlib/memory_stream.h"
#include "hostlib/parameter_changes.h"
#include "plugin/abi/abi_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Varo
{
namespace
{
// The gain and Unity have IDs equal to their places in a span of values, which is what lets
// `values[trim_gain]` work below. The meter does not: its ID is 100 while its row has index 2.
enum TrimId : std::uint32_t
{
  trim_gain = 0,
  trim_unity = 1,
  trim_peak_meter = 100
};

constexpr std::string_view off_on[] = {"Off", "On"};
// The controls a host can set come first and the read-only meter last, and getParameterInfo hands
// them out in this order.
constexpr ProductParameter trim_rows[] = {
  {.id = trim_gain,
   .name = "Gain",
   .unit = "dB",
   .minimum = -24,
   .maximum = 24,
   .default_value = 0,
   .law = KnobLaw::linear,
   .text = ValueText::decibels},
  {.id = trim_unity,
   .name = "Unity",
   .unit = "",
   .minimum = 0,
   .maximum = 1,
   .default_value = 0,
   .law = KnobLaw::list,
   .text = ValueText::entry,
   .entries = off_on,
   .automatable = false,
   .momentary = true},
  {.id = trim_peak_meter,
   .name = "Peak",
   .unit = "dB",
   .minimum = -100,
   .maximum = 0,
   .default_value = -100,
   .law = KnobLaw::linear,
   .text = ValueText::decibels,
   .automatable = false,
   .read_only = true},
};
constexpr ParameterTable trim_table(trim_rows, 2, trim_peak_meter);

constexpr Vst::SpeakerArrangement mono_or_stereo[] = {Vst::kMono, Vst::kStereo};
// Mono is the starting arrangement. The fixture asks for no other, so its blocks carry one
// channel.
constexpr BusDescription trim_inputs[] = {{"In", Vst::kMain, Vst::kMono, true, mono_or_stereo}};
constexpr BusDescription trim_outputs[] = {{"Out", Vst::kMain, Vst::kMono, true, mono_or_stereo}};

// Three programs: two gains, and one that presses Unity as it is selected.
constexpr std::string_view trim_program_names[] = {"Cut", "Boost", "Reset"};
// Two values for each program in the order of the table, gain then Unity: Cut is -12 and 0, Boost
// 6 and 0, Reset 12 and 1. The meter has no place here.
constexpr double trim_program_values[] = {-12, 0, 6, 0, 12, 1};
constexpr std::uint32_t trim_program = 200;

// The state: the gain's plain value, as its memory image.
std::vector<std::uint8_t> WriteTrim(std::span<const double> values)
{
  std::vector<std::uint8_t> bytes(sizeof(double));
  std::memcpy(bytes.data(), &values[trim_gain], sizeof(double));
  return bytes;
}

bool ReadTrim(const ByteSource& source, std::span<double> values)
{
  double gain = 0;
  // A stream that is too short fails before `values` is touched, so the caller's settings stay as
  // they were.
  if (source(reinterpret_cast<std::uint8_t*>(&gain), sizeof gain) != sizeof gain)
  {
    return false;
  }
  // The stored bytes can hold a number outside the row's -24 to 24 dB, hence the clamp.
  values[trim_gain] = trim_rows[trim_gain].clamp(gain);
  return true;
}

const ProductDescriptor trim{
  .parameters = trim_table,
  .inputs = trim_inputs,
  .outputs = trim_outputs,
  .state = {WriteTrim, ReadTrim},
};

// The bank adds a fourth parameter, with the ID trim_program, to the three of the table.
const ProductDescriptor trim_with_programs{
  .parameters = trim_table,
  .inputs = trim_inputs,
  .outputs = trim_outputs,
  .state = {WriteTrim, ReadTrim},
  .programs = ProgramBank{trim_program, "Trims", trim_program_names, trim_program_values},
};

// Turns decibels into a factor: 0 gives 1, -20 gives 0.1.
double Amplitude(double decibels)
{
  return std::pow(10.0, decibels / 20);
}

// Applies the gain and notes what the plug-in asks of it, for the tests to read. Settings arrive
// through set and a press through act; the press is answered later, in take_edits, so the piece
// being processed still runs at the old gain.
class TrimProcessor final : public ProductProcessor
{
public:
  void prepare(const ProcessorSetup& setup) override
  {
    inputs = setup.input_channels.size();
    channels = setup.input_channels[0];
  }
  // Drops a press that has not been answered yet, but keeps the gain and the counters.
  void reset() override { unity_asked = false; }
  void set(std::span<const double> values) override { gain = Amplitude(values[trim_gain]); }
  // Counts each call, a release included, so a test that expects one also rules out a second call
  // for letting go. The gain is noted to show whether set came before the press.
  void act(std::uint32_t id, double plain) override
  {
    unity_asked = id == trim_unity && plain > 0.5;
    ++acts;
    gain_when_acting = gain;
  }
  // Cleared once a block and not in process, since a block is cut at its automation points and the
  // peak has to span the pieces.
  void begin_block() override { peak = 0; }
  void process(const ProcessorBuses& buses, std::int32_t frames) override
  {
    for (int channel = 0; channel < channels; ++channel)
    {
      for (std::int32_t i = 0; i < frames; ++i)
      {
        buses.outputs[0][channel][i] = buses.inputs[0][channel][i] * gain;
        peak = std::max(peak, std::abs(buses.outputs[0][channel][i]));
      }
    }
  }
  // Sets the gain to 0 dB and lets the button go. Clearing the flag makes one press give one pair
  // of edits.
  void take_edits(ProcessorEdits& edits) override
  {
    if (unity_asked)
    {
      edits.Set(trim_gain, 0);
      edits.Set(trim_unity, 0);
      unity_asked = false;
    }
  }
  // The span holds the meters alone, so the peak goes to index 0 and not to its ID. Silence is
  // sent as -100, the row's minimum, because the logarithm of zero is minus infinity.
  void meters(std::span<double> plain) const override { plain[0] = peak > 0 ? 20 * std::log10(peak) : -100; }

  std::size_t inputs = 0;
  int channels = 0;
  double gain = 1;
  double peak = 0;
  bool unity_asked = false;
  int acts = 0;
  double gain_when_acting = 0;
};

// Stands in for the host's side of the controller: edits are accepted and ignored, restart
// requests are kept in order with their flags.
class RestartCounter final : public RefCounted<Vst::IComponentHandler>
{
public:
  Vst::tresult beginEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult performEdit(Vst::ParamID, Vst::ParamValue) override { return Vst::kResultOk; }
  Vst::tresult endEdit(Vst::ParamID) override { return Vst::kResultOk; }
  Vst::tresult restartComponent(Vst::int32 flags) override
  {
    restarts.push_back(flags);
    return Vst::kResultOk;
  }
  std::vector<Vst::int32> restarts;
};

class TrimPlugin final : public ProductPlugin
{
public:
  // The processor stays the caller's, which lets a test read its counters; it has to outlive the
  // plug-in.
  explicit TrimPlugin(TrimProcessor& processor, const ProductDescriptor& product = trim)
    : ProductPlugin(product, processor)
  {
  }
};

class ProductPluginTest : public testing::Test
{
protected:
  static constexpr Vst::int32 frames = 64;

  // Brings the plug-in to the state in which it can process: connected, set up, then active. The
  // check is an EXPECT because the fatal ASSERT macros cannot be used in a constructor.
  explicit ProductPluginTest(const ProductDescriptor& product = trim)
    : plugin(MakeObject<TrimPlugin>(processor, product))
  {
    plugin->initialize(host.get());
    plugin->setComponentHandler(handler.get());
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, frames, 48000};
    EXPECT_EQ(plugin->setupProcessing(setup), Vst::kResultOk);
    plugin->setActive(true);
  }

  // One block of `input` through the plug-in with `changes`; the output.
  std::vector<double> Process(std::vector<double> input, ParameterChanges* changes = nullptr)
  {
    // The odd filler exposes samples the plug-in never wrote; zeros could pass for silence.
    std::vector<double> output(input.size(), -9.0);
    double* in = input.data();
    double* out = output.data();
    Vst::AudioBusBuffers in_bus{};
    in_bus.numChannels = 1;
    // The bus wants an array of channel pointers, and with one channel the address of a single
    // pointer is enough.
    in_bus.channelBuffers64 = &in;
    Vst::AudioBusBuffers out_bus{};
    out_bus.numChannels = 1;
    out_bus.channelBuffers64 = &out;
    // Leaves just this block's reports for Reported and HandBack to read.
    reported->Clear();
    Vst::ProcessData data{};
    data.symbolicSampleSize = Vst::kSample64;
    data.numSamples = static_cast<Vst::int32>(input.size());
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in_bus;
    data.outputs = &out_bus;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = reported.get();
    EXPECT_EQ(plugin->process(data), Vst::kResultOk);
    return output;
  }

  // The points reported for `id`: offset and normalised value.
  std::vector<std::pair<Vst::int32, double>> Reported(Vst::ParamID id)
  {
    std::vector<std::pair<Vst::int32, double>> points;
    for (Vst::int32 index = 0; index < reported->getParameterCount(); ++index)
    {
      Vst::IParamValueQueue* queue = reported->getParameterData(index);
      // The ID test sits in the loop condition, so queues of other parameters give no points.
      for (Vst::int32 point = 0; queue->getParameterId() == id && point < queue->getPointCount(); ++point)
      {
        Vst::int32 offset = 0;
        double value = 0;
        queue->getPoint(point, offset, value);
        points.emplace_back(offset, value);
      }
    }
    return points;
  }

  std::vector<std::uint8_t> ComponentState()
  {
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
    // The cast picks the component's getState, as the edit controller interface has a method of
    // the same name.
    EXPECT_EQ(static_cast<Vst::IComponent&>(*plugin).getState(stream.get()), Vst::kResultOk);
    return stream->bytes();
  }

  // Looks in trim_table, so the ID must be one of its three; the program parameter needs
  // ProgramValue instead. A gain of 12 dB gives (12 + 24) / 48 = 0.75.
  static double Normalized(std::uint32_t id, double plain) { return trim_table.Find(id)->normalized(plain); }

  Ptr<HostApplication> host = MakeObject<HostApplication>();
  Ptr<RestartCounter> handler = MakeObject<RestartCounter>();
  // Declared ahead of the plug-in, which refers to it, so that it is built first and destroyed
  // last.
  TrimProcessor processor;
  Ptr<TrimPlugin> plugin;
  Ptr<ParameterChanges> reported = MakeObject<ParameterChanges>(8, 4);
};

TEST_F(ProductPluginTest, TheHostSeesTheDescriptorsBusesAndParameters)
{
  EXPECT_EQ(plugin->getBusCount(Vst::kAudio, Vst::kInput), 1);
  EXPECT_EQ(plugin->getBusCount(Vst::kAudio, Vst::kOutput), 1);
  EXPECT_EQ(plugin->getBusCount(Vst::kEvent, Vst::kInput), 0);
  Vst::BusInfo info{};
  ASSERT_EQ(plugin->getBusInfo(Vst::kAudio, Vst::kInput, 0, info), Vst::kResultOk);
  EXPECT_EQ(info.channelCount, 1);
  EXPECT_EQ(plugin->getBusInfo(Vst::kAudio, Vst::kInput, 1, info), Vst::kResultFalse);
  // The count comes from prepare, so this also shows that setting up reached the processor.
  EXPECT_EQ(processor.inputs, 1u);

  ASSERT_EQ(plugin->getParameterCount(), 3);
  Vst::ParameterInfo unity{};
  ASSERT_EQ(plugin->getParameterInfo(1, unity), Vst::kResultOk);
  EXPECT_EQ(unity.id, trim_unity);
  // No kCanAutomate flag, as the row turns automation off.
  EXPECT_EQ(unity.flags, Vst::kIsList);
  Vst::ParameterInfo peak{};
  ASSERT_EQ(plugin->getParameterInfo(2, peak), Vst::kResultOk);
  EXPECT_EQ(peak.id, trim_peak_meter);
  EXPECT_EQ(peak.flags, Vst::kIsReadOnly);
}

TEST_F(ProductPluginTest, EachAutomationPointTakesEffectAtItsOwnSample)
{
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(4, 4);
  changes->AddChange(trim_gain, 20, Normalized(trim_gain, -24));
  changes->AddChange(trim_gain, 40, Normalized(trim_gain, 12));
  const std::vector<double> output = Process(std::vector<double>(frames, 0.25), changes.get());
  for (Vst::int32 i = 0; i < frames; ++i)
  {
    SCOPED_TRACE(i);
    // The two points cut the block into samples 0 to 19 at 0 dB, 20 to 39 at -24 dB and 40 to 63
    // at 12 dB.
    EXPECT_DOUBLE_EQ(output[static_cast<std::size_t>(i)], 0.25 * Amplitude(i < 20 ? 0 : i < 40 ? -24 : 12));
  }
}

TEST_F(ProductPluginTest, AnEditOfTheProcessorsOwnTakesEffectIsSavedAndReachesTheHost)
{
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(4, 4);
  // Raised to 12 dB first, so that Unity has something to undo. The press at sample 10 starts a
  // piece that runs to sample 63, where the edits are collected; the next block then passes
  // unchanged.
  changes->AddChange(trim_gain, 0, Normalized(trim_gain, 12));
  changes->AddChange(trim_unity, 10, 1.0);
  Process(std::vector<double>(frames, 0.5), changes.get());
  // Reported where the piece that made it ends, the button let go.
  EXPECT_EQ(Reported(trim_gain), (std::vector<std::pair<Vst::int32, double>>{{frames - 1, 0.5}}));
  EXPECT_EQ(Reported(trim_unity), (std::vector<std::pair<Vst::int32, double>>{{frames - 1, 0.0}}));
  EXPECT_EQ(Process(std::vector<double>(frames, 0.5)), std::vector<double>(frames, 0.5));
  std::vector<double> saved(1);
  // The temporary vector lives until the end of this statement, long enough for the copy.
  std::memcpy(saved.data(), ComponentState().data(), sizeof(double));
  EXPECT_EQ(saved[0], 0.0);
}

TEST_F(ProductPluginTest, MetersAreReportedWithEveryBlockAndReadBackByTheController)
{
  Process(std::vector<double>(frames, 0.5));
  // Half amplitude is about -6.02 dB, which normalises to about 0.94 on the scale from -100 to 0.
  // The silent block afterwards must give 0.0, which shows that the old peak is not held.
  const double peak = Normalized(trim_peak_meter, 20 * std::log10(0.5));
  EXPECT_EQ(Reported(trim_peak_meter), (std::vector<std::pair<Vst::int32, double>>{{0, peak}}));
  // Read without handing the report back, so the controller has the meter's value by itself.
  EXPECT_EQ(plugin->getParamNormalized(trim_peak_meter), peak);
  Process(std::vector<double>(frames, 0.0));
  EXPECT_EQ(Reported(trim_peak_meter), (std::vector<std::pair<Vst::int32, double>>{{0, 0.0}}));
}

TEST_F(ProductPluginTest, ARestoreReachesTheNextBlockAndTellsTheHostOnlyWhenItChangesAValue)
{
  const double gain = 6;
  std::vector<std::uint8_t> bytes(sizeof gain);
  std::memcpy(bytes.data(), &gain, sizeof gain);
  // The same state is restored twice. The first time moves the gain from 0 to 6 dB and asks for
  // one restart; the second changes nothing, so the list must still hold that single entry.
  for (int restore = 0; restore < 2; ++restore)
  {
    SCOPED_TRACE(restore);
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(bytes);
    ASSERT_EQ(static_cast<Vst::IComponent&>(*plugin).setState(stream.get()), Vst::kResultOk);
    EXPECT_EQ(handler->restarts, std::vector<Vst::int32>{Vst::kParamValuesChanged});
    EXPECT_DOUBLE_EQ(plugin->getParamNormalized(trim_gain), Normalized(trim_gain, gain));
    EXPECT_EQ(Process(std::vector<double>(frames, 0.5)), std::vector<double>(frames, 0.5 * Amplitude(gain)));
  }
  Ptr<MemoryStream> empty = MakeObject<MemoryStream>();
  // ReadTrim finds no bytes and fails, and the failed restore must not tell the host of a change.
  EXPECT_EQ(static_cast<Vst::IComponent&>(*plugin).setState(empty.get()), Vst::kResultFalse);
  EXPECT_EQ(handler->restarts.size(), 1u);
}

TEST_F(ProductPluginTest, AProductWithoutProgramsHasTheRootUnitAndNoProgramList)
{
  // A bank short of a value lists no programs either.
  const ProductDescriptor short_bank{
    .parameters = trim_table,
    .inputs = trim_inputs,
    .outputs = trim_outputs,
    .state = {WriteTrim, ReadTrim},
    .programs = ProgramBank{trim_program, "Trims", trim_program_names, std::span(trim_program_values).first(5)},
  };
  // Three programs of two values need six numbers and the short bank has five. The processor is
  // declared outside the loop so that it outlives both plug-ins.
  TrimProcessor other;
  for (const ProductDescriptor* product : {&trim, &short_bank})
  {
    Ptr<TrimPlugin> tested = MakeObject<TrimPlugin>(other, *product);
    Vst::IUnitInfo& units = *tested;
    ASSERT_EQ(units.getUnitCount(), 1);
    Vst::UnitInfo root{};
    ASSERT_EQ(units.getUnitInfo(0, root), Vst::kResultOk);
    EXPECT_EQ(root.programListId, Vst::kNoProgramListId);
    EXPECT_EQ(units.getProgramListCount(), 0);
    Vst::ProgramListInfo list{};
    EXPECT_EQ(units.getProgramListInfo(0, list), Vst::kResultFalse);
    EXPECT_EQ(tested->getParameterCount(), 3);
    // Without a list the program parameter does not exist, so its ID is refused.
    EXPECT_EQ(tested->setParamNormalized(trim_program, 0.5), Vst::kResultFalse);
  }
}

// The trim with its programs, selected by the host in either of its ways.
class ProductProgramTest : public ProductPluginTest
{
protected:
  ProductProgramTest() : ProductPluginTest(trim_with_programs) {}

  // Spreads three programs evenly over 0 to 1, giving 0, 0.5 and 1.
  static double ProgramValue(int program) { return program / 2.0; }

  double SavedGain()
  {
    double gain = 0;
    std::memcpy(&gain, ComponentState().data(), sizeof gain);
    return gain;
  }

  // What the host does with the block's output changes: each to the
  // controller.
  void HandBack()
  {
    for (Vst::int32 index = 0; index < reported->getParameterCount(); ++index)
    {
      Vst::IParamValueQueue* queue = reported->getParameterData(index);
      Vst::int32 offset = 0;
      double value = 0;
      // Takes the last point, the value in force at the block's end. Each queue needs at least one
      // point, or the index would be -1.
      queue->getPoint(queue->getPointCount() - 1, offset, value);
      plugin->setParamNormalized(queue->getParameterId(), value);
    }
  }
};

TEST_F(ProductProgramTest, TheRootUnitNamesTheListAndTheProgramParameterSelectsFromIt)
{
  Vst::IUnitInfo& units = *plugin;
  Vst::UnitInfo root{};
  ASSERT_EQ(units.getUnitInfo(0, root), Vst::kResultOk);
  EXPECT_EQ(root.id, Vst::kRootUnitId);
  EXPECT_EQ(root.parentUnitId, Vst::kNoParentUnitId);
  EXPECT_EQ(units.getUnitInfo(1, root), Vst::kResultFalse);
  ASSERT_EQ(units.getProgramListCount(), 1);
  Vst::ProgramListInfo list{};
  ASSERT_EQ(units.getProgramListInfo(0, list), Vst::kResultOk);
  EXPECT_EQ(list.id, root.programListId);
  EXPECT_EQ(NarrowText(list.name, 128), "Trims");
  EXPECT_EQ(list.programCount, 3);
  EXPECT_EQ(units.getProgramListInfo(1, list), Vst::kResultFalse);
  Vst::String128 name{};
  for (int program = 0; program < 3; ++program)
  {
    ASSERT_EQ(units.getProgramName(list.id, program, name), Vst::kResultOk);
    EXPECT_EQ(NarrowText(name, 128), trim_program_names[program]);
    ASSERT_EQ(plugin->getParamStringByValue(trim_program, ProgramValue(program), name), Vst::kResultOk);
    EXPECT_EQ(NarrowText(name, 128), trim_program_names[program]);
    EXPECT_EQ(plugin->normalizedParamToPlain(trim_program, ProgramValue(program)), program);
  }
  // One below and one past the valid indices 0 to 2.
  for (const Vst::int32 outside : {-1, 3})
  {
    EXPECT_EQ(units.getProgramName(list.id, outside, name), Vst::kResultFalse);
  }
  EXPECT_EQ(units.getProgramName(list.id + 1, 0, name), Vst::kResultFalse);

  ASSERT_EQ(plugin->getParameterCount(), 4);
  Vst::ParameterInfo program{};
  ASSERT_EQ(plugin->getParameterInfo(3, program), Vst::kResultOk);
  EXPECT_EQ(program.id, trim_program);
  EXPECT_EQ(NarrowText(program.title, 128), "Program");
  // Counts the steps between values, so three programs make two.
  EXPECT_EQ(program.stepCount, 2);
  EXPECT_EQ(program.flags, Vst::kCanAutomate | Vst::kIsList | Vst::kIsProgramChange);
  EXPECT_EQ(plugin->getParamNormalized(trim_program), 0.0);
  // The program is called "Reset", so the lookup must ignore case. The result starts at -1 so that
  // an untouched one cannot pass.
  WidenText("reset", name);
  double normalized = -1;
  ASSERT_EQ(plugin->getParamValueByString(trim_program, name, normalized), Vst::kResultOk);
  EXPECT_EQ(normalized, 1.0);
}

TEST_F(ProductProgramTest, SentWithABlockTheProgramTakesEffectAtItsPointAndIsReported)
{
  Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(4, 4);
  // Boost is selected in mid-block: samples 0 to 19 keep 0 dB and the rest get 6 dB. Its values
  // are reported at sample 20, unlike a processor's own edits, which wait for the end of their
  // piece.
  changes->AddChange(trim_program, 20, ProgramValue(1));
  const std::vector<double> output = Process(std::vector<double>(frames, 0.25), changes.get());
  for (Vst::int32 i = 0; i < frames; ++i)
  {
    EXPECT_DOUBLE_EQ(output[static_cast<std::size_t>(i)], 0.25 * Amplitude(i < 20 ? 0 : 6)) << i;
  }
  EXPECT_EQ(Reported(trim_gain), (std::vector<std::pair<Vst::int32, double>>{{20, Normalized(trim_gain, 6)}}));
  // Reported although Unity was 0 before: the program sends its whole set of values.
  EXPECT_EQ(Reported(trim_unity), (std::vector<std::pair<Vst::int32, double>>{{20, 0.0}}));
  EXPECT_EQ(Reported(trim_program), (std::vector<std::pair<Vst::int32, double>>{{20, ProgramValue(1)}}));
  EXPECT_EQ(SavedGain(), 6);
  // No state keeps the program.
  EXPECT_EQ(ComponentState().size(), sizeof(double));

  // The host hands the changes back: the controller holds them and asks the
  // host to read every value again.
  HandBack();
  EXPECT_EQ(plugin->getParamNormalized(trim_gain), Normalized(trim_gain, 6));
  EXPECT_EQ(plugin->getParamNormalized(trim_program), ProgramValue(1));
  // Three parameters were handed back, yet the host is asked to read again just once.
  EXPECT_EQ(handler->restarts, std::vector<Vst::int32>{Vst::kParamValuesChanged});

  // The program it holds, sent again on either side (a flat automation
  // lane), keeps the edit made since; another and back again applies it.
  changes->Clear();
  // Moves the gain away from Boost's 6 dB, so that applying the program again would be heard. The
  // same program is then sent through the controller and with a block, and -3 dB must survive
  // both.
  changes->AddChange(trim_gain, 0, Normalized(trim_gain, -3));
  Process(std::vector<double>(frames, 0.25), changes.get());
  handler->restarts.clear();
  plugin->setParamNormalized(trim_program, ProgramValue(1));
  changes->Clear();
  changes->AddChange(trim_program, 0, ProgramValue(1));
  EXPECT_EQ(Process(std::vector<double>(frames, 0.25), changes.get()),
            std::vector<double>(frames, 0.25 * Amplitude(-3)));
  EXPECT_TRUE(Reported(trim_program).empty());
  EXPECT_TRUE(handler->restarts.empty());
  // Passing through another program makes the second choice a real change, so the next block is
  // back at 6 dB with nothing sent along with it.
  plugin->setParamNormalized(trim_program, ProgramValue(0));
  plugin->setParamNormalized(trim_program, ProgramValue(1));
  EXPECT_EQ(Process(std::vector<double>(frames, 0.25)), std::vector<double>(frames, 0.25 * Amplitude(6)));
}

TEST_F(ProductProgramTest, ChosenByTheControllerTheProgramReachesTheStateAndTheNextBlock)
{
  // The parameter reads 0.0 before anything is chosen, which is also the value for Cut. The first
  // choice must still apply the program rather than be taken for a repeat.
  ASSERT_EQ(plugin->setParamNormalized(trim_program, ProgramValue(0)), Vst::kResultOk);
  EXPECT_EQ(handler->restarts, std::vector<Vst::int32>{Vst::kParamValuesChanged});
  EXPECT_EQ(plugin->getParamNormalized(trim_gain), Normalized(trim_gain, -12));
  EXPECT_EQ(SavedGain(), -12);
  EXPECT_EQ(Process(std::vector<double>(frames, 0.5)), std::vector<double>(frames, 0.5 * Amplitude(-12)));
  // The controller has the values: nothing to hand back.
  EXPECT_TRUE(Reported(trim_gain).empty());
  EXPECT_TRUE(Reported(trim_program).empty());
  // Cut holds 0 for Unity, so selecting it must not press the button.
  EXPECT_EQ(processor.acts, 0);
}

TEST_F(ProductProgramTest, AProgramPressesItsMomentaryControlsOnceAfterItsSettings)
{
  struct Way
  {
    const char* name;
    bool controller;
    bool block;
  };
  // A host may select through the controller, with a block or by both, and even both must make a
  // single press.
  for (const Way way : {Way{"block", false, true}, Way{"controller", true, false}, Way{"both", true, true}})
  {
    SCOPED_TRACE(way.name);
    // New for each way, so the count of presses starts at zero. It is local to the loop, which is
    // why the plug-in is reset at the end of the body.
    TrimProcessor fresh_processor;
    plugin = MakeObject<TrimPlugin>(fresh_processor, trim_with_programs);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample64, frames, 48000};
    ASSERT_EQ(plugin->setupProcessing(setup), Vst::kResultOk);
    Ptr<ParameterChanges> changes = MakeObject<ParameterChanges>(4, 4);
    if (way.controller)
    {
      plugin->setParamNormalized(trim_program, ProgramValue(2));
      // The controller shows the button down until a processed block lets it go.
      EXPECT_EQ(plugin->getParamNormalized(trim_unity), 1.0);
    }
    if (way.block)
    {
      changes->AddChange(trim_program, 0, ProgramValue(2));
    }
    Process(std::vector<double>(frames, 0.5), changes.get());
    HandBack();
    // A second round with no new changes would reveal a press that was kept or sent back by the
    // first HandBack.
    Process(std::vector<double>(frames, 0.5));
    HandBack();
    // Unity was pressed with the program's gain in force, and let go.
    EXPECT_EQ(fresh_processor.gain_when_acting, Amplitude(12));
    // Reset sets 12 dB and then presses Unity, which brings the gain to 0 dB, so 0 and not 12 is
    // what must be saved.
    EXPECT_EQ(fresh_processor.acts, 1);
    EXPECT_EQ(SavedGain(), 0);
    EXPECT_EQ(plugin->getParamNormalized(trim_gain), Normalized(trim_gain, 0));
    EXPECT_EQ(plugin->getParamNormalized(trim_unity), 0.0);
    plugin.reset();
  }
}

TEST_F(ProductProgramTest, ARestoreAfterTheControllersChoiceWins)
{
  // Boost is chosen but no block has run yet, so its 6 dB may still be waiting when the state with
  // -6 dB arrives. The later restore has to replace it for both the processor and the controller.
  plugin->setParamNormalized(trim_program, ProgramValue(1));
  const double gain = -6;
  std::vector<std::uint8_t> bytes(sizeof gain);
  std::memcpy(bytes.data(), &gain, sizeof gain);
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(bytes);
  ASSERT_EQ(static_cast<Vst::IComponent&>(*plugin).setState(stream.get()), Vst::kResultOk);
  EXPECT_EQ(Process(std::vector<double>(frames, 0.5)), std::vector<double>(frames, 0.5 * Amplitude(gain)));
  EXPECT_EQ(plugin->getParamNormalized(trim_gain), Normalized(trim_gain, gain));
}
} // namespace
} // namespace Varo
