// A small VST 3 effect with what a host must handle beyond a mono gain: a
// separate edit controller with value texts, mono or stereo main buses, an
// auxiliary "Sidechain" input that is inactive until the host activates it,
// a latency it reports after a restart, meters in the output parameter
// changes and a state on the component side.
//
// Per channel: out[n] = g * in[n - Delay], where g is 10^(Gain / 20), times
// |sidechain[n]| (the sidechain's own channel, or its only one) when Key is
// External and the sidechain is active. Bypass gives in[n - Delay]. Meters,
// every block: Gain reduction = min(Gain, 0) dB (0 when bypassed), and Gate
// is Open while that lies above -3 dB, else Closed.
//
// Three factory programs in the root unit's program list, selected through
// the Program parameter as hosts do: each sets Gain alone, which the effect
// reports in its output changes and the controller takes over, telling the
// host that values changed.
//
// The controller's own state is empty, or "FSky": restoring that presses Key
// to External through the host, as a click on a button would.
#include "hostlib/fake_module/fake_factory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
constexpr Vst::Uid kEffectClass = Vst::MakeUid(0x5C1DEC4A, 0x1A1A1A1A, 0x2B2B2B2B, 0x00000001);
constexpr Vst::Uid kControllerClass = Vst::MakeUid(0x5C1DEC4A, 0x1A1A1A1A, 0x2B2B2B2B, 0x00000002);

// The first four IDs double as indices into Settings, so they must stay 0 to 3 in this order, with
// kBypass the highest of them.
constexpr Vst::ParamID kGain = 0;
constexpr Vst::ParamID kDelay = 1;
constexpr Vst::ParamID kKey = 2;
constexpr Vst::ParamID kBypass = 3;
constexpr Vst::ParamID kProgram = 4;
constexpr Vst::ParamID kReduction = 100;
constexpr Vst::ParamID kGate = 101;

// Also the step count of the Delay parameter, so one normalized step of 1/64 is one sample.
constexpr int kMaxDelay = 64;
// Flags the controller passes to restartComponent to tell the host what to ask for again.
constexpr Vst::int32 kLatencyChanged = 8;
constexpr Vst::int32 kParamValuesChanged = 4;
constexpr Vst::ProgramListID kProgramList = 1;
// Opens the component state; getState writes it and ReadSettings insists on it. It differs from
// kPressKey, so neither kind of state is taken for the other.
constexpr char kMagic[4] = {'F', 'S', 'c', 'h'};
constexpr char kPressKey[4] = {'F', 'S', 'k', 'y'};

// One row of the parameter table. A step count of 0 means continuous; n steps mean n + 1 values,
// so Gate has 2 steps for its three texts.
struct Description
{
  Vst::ParamID id;
  const char* title;
  const char* units;
  Vst::int32 steps;
  double default_normalized;
  Vst::int32 flags;
};

struct Program
{
  const char* name;
  double gain_db;
};
// The index here is the plain value of the Program parameter. Its step count and the program
// list's length both follow from this array's size.
constexpr std::array<Program, 3> kPrograms{{{"Unity", 0}, {"Soft", -6}, {"Quiet", -20}}};

// Controller::values runs parallel to this table, so a new row needs a start value there too. The
// first four rows must stay in ID order, because setComponentState uses the index as the ID.
// Program comes last although its ID is 4, which is why other lookups go through IndexOf.
constexpr std::array<Description, 7> kParameters{{
  {kGain, "Gain", "dB", 0, 1.0, Vst::kCanAutomate},
  {kDelay, "Delay", "samples", kMaxDelay, 0.0, 0},
  {kKey, "Key", "", 1, 0.0, Vst::kCanAutomate | Vst::kIsList},
  {kBypass, "Bypass", "", 1, 0.0, Vst::kCanAutomate | Vst::kIsList | Vst::kIsBypass},
  {kReduction, "Gain reduction", "dB", 0, 1.0, Vst::kIsReadOnly},
  {kGate, "Gate", "", 2, 0.0, Vst::kIsReadOnly | Vst::kIsList},
  {kProgram, "Program", "", kPrograms.size() - 1, 0.0, Vst::kIsProgramChange | Vst::kIsList},
}};

// These texts are indexed by plain value. "Hold" has a place in the list, but the effect itself
// reports only 0 (Closed) or 2 (Open).
const char* const kKeyTexts[] = {"Internal", "External"};
const char* const kToggleTexts[] = {"Off", "On"};
const char* const kGateTexts[] = {"Closed", "Hold", "Open"};

double Plain(Vst::ParamID id, double normalized)
{
  switch (id)
  {
  case kGain: return -60 + 60 * normalized;
  case kDelay: return std::round(kMaxDelay * normalized);
  case kKey:
  case kBypass: return normalized >= 0.5 ? 1 : 0;
  case kReduction: return -100 + 100 * normalized;
  case kGate: return std::round(2 * normalized);
  case kProgram: return std::round((kPrograms.size() - 1) * std::clamp(normalized, 0.0, 1.0));
  default: return normalized;
  }
}

// The inverse of Plain, clamped to 0 to 1: Gain -6 dB is 0.9, Delay 100 becomes 1.0, Program 1 is
// 0.5. An unknown ID passes through unchanged in both directions.
double Normalized(Vst::ParamID id, double plain)
{
  switch (id)
  {
  case kGain: return std::clamp((plain + 60) / 60, 0.0, 1.0);
  case kDelay: return std::clamp(std::round(plain) / kMaxDelay, 0.0, 1.0);
  case kKey:
  case kBypass: return plain >= 0.5 ? 1 : 0;
  case kReduction: return std::clamp((plain + 100) / 100, 0.0, 1.0);
  case kGate: return std::clamp(std::round(plain) / 2, 0.0, 1.0);
  case kProgram: return std::clamp(std::round(plain) / (kPrograms.size() - 1), 0.0, 1.0);
  default: return plain;
  }
}

// The four plain settings in ID order.
using Settings = std::array<double, 4>;

// Plain values: 0 dB, no delay, Internal, not bypassed. They match the normalized defaults in
// kParameters, where a Gain of 1.0 is 0 dB.
Settings DefaultSettings()
{
  return {0, 0, 0, 0};
}

// Reads the four magic bytes and then four raw doubles, 36 bytes in the machine's own byte order.
// The caller's settings change only when everything was read; bytes after that are left in the
// stream.
bool ReadSettings(Vst::IBStream* stream, Settings& settings)
{
  char magic[4] = {};
  Vst::int32 read = 0;
  if (stream == nullptr || stream->read(magic, 4, &read) != Vst::kResultOk || read != 4 ||
      std::memcmp(magic, kMagic, 4) != 0)
  {
    return false;
  }
  Settings values{};
  for (double& value : values)
  {
    // NaN has to be refused here because clamping does not remove it, and the delay is later cast
    // to int.
    if (stream->read(&value, sizeof value, &read) != Vst::kResultOk || read != sizeof value || !std::isfinite(value))
    {
      return false;
    }
  }
  for (std::size_t index = 0; index < values.size(); ++index)
  {
    const auto id = static_cast<Vst::ParamID>(index);
    // The round trip brings each value into range and onto its steps: a stored delay of 100
    // becomes 64, 10.4 becomes 10, and a key of 0.7 becomes 1.
    settings[index] = Plain(id, Normalized(id, values[index]));
  }
  return true;
}

// The audio side. It keeps plain settings, fed by setState and by parameter changes in process. A
// new delay only waits in pending_delay until the next setActive, so latency does not shift while
// audio runs.
class Effect final : public Varo::RefCounted<Vst::IComponent, Vst::IAudioProcessor>
{
public:
  Vst::tresult initialize(Vst::FUnknown*) override { return Vst::kResultOk; }
  Vst::tresult terminate() override { return Vst::kResultOk; }

  Vst::tresult getControllerClassId(Vst::TUID id) override
  {
    // Ties the effect to its controller: the host asks the factory for this class ID, which must
    // be listed in kClasses.
    std::copy(std::begin(kControllerClass.bytes), std::end(kControllerClass.bytes), id);
    return Vst::kResultOk;
  }
  Vst::tresult setIoMode(Vst::IoMode) override { return Vst::kNotImplemented; }
  Vst::int32 getBusCount(Vst::MediaType type, Vst::BusDirection direction) override
  {
    if (type != Vst::kAudio)
    {
      return 0;
    }
    return direction == Vst::kInput ? 2 : 1;
  }
  Vst::tresult getBusInfo(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                          Vst::BusInfo& bus) override
  {
    if (type != Vst::kAudio || index < 0 || index >= getBusCount(type, direction))
    {
      return Vst::kInvalidArgument;
    }
    bus = {};
    bus.mediaType = type;
    bus.direction = direction;
    const bool sidechain = direction == Vst::kInput && index == 1;
    bus.channelCount = sidechain ? sidechain_channels : main_channels;
    Varo::WidenText(sidechain ? "Sidechain" : direction == Vst::kInput ? "Input" : "Output", bus.name);
    bus.busType = sidechain ? Vst::kAux : Vst::kMain;
    // Without the default flag a host has to call activateBus for the sidechain before the key can
    // have any effect.
    bus.flags = sidechain ? 0 : Vst::kDefaultActive;
    return Vst::kResultOk;
  }
  Vst::tresult getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&) override { return Vst::kNotImplemented; }
  Vst::tresult activateBus(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                           Vst::TBool state) override
  {
    if (type != Vst::kAudio || index < 0 || index >= getBusCount(type, direction))
    {
      return Vst::kInvalidArgument;
    }
    // Only the sidechain's state is remembered. Main buses are accepted too, but process does not
    // depend on their activation.
    if (direction == Vst::kInput && index == 1)
    {
      sidechain_active = state != 0;
    }
    return Vst::kResultOk;
  }
  Vst::tresult setActive(Vst::TBool state) override
  {
    if (state != 0)
    {
      // The delay line is sized when the plug-in starts; a new delay waits for a restart.
      delay = pending_delay;
      // Clears the history, so a restart cannot play old audio. The first `delay` output samples
      // are then silent.
      for (auto& line : lines)
      {
        line.fill(0);
      }
      position = 0;
    }
    return Vst::kResultOk;
  }
  Vst::tresult setState(Vst::IBStream* state) override
  {
    Settings read = settings;
    if (!ReadSettings(state, read))
    {
      return Vst::kResultFalse;
    }
    settings = read;
    // Does not touch the running delay; getLatencySamples keeps its old answer until the effect is
    // activated again.
    pending_delay = static_cast<int>(settings[kDelay]);
    return Vst::kResultOk;
  }
  Vst::tresult getState(Vst::IBStream* state) override
  {
    if (state == nullptr)
    {
      return Vst::kInvalidArgument;
    }
    // The cast is needed because write takes a non-const pointer. Order and sizes must match what
    // ReadSettings expects.
    state->write(const_cast<char*>(kMagic), 4, nullptr);
    for (double value : settings)
    {
      state->write(&value, sizeof value, nullptr);
    }
    return Vst::kResultOk;
  }

  Vst::tresult setBusArrangements(Vst::SpeakerArrangement* inputs, Vst::int32 numIns, Vst::SpeakerArrangement* outputs,
                                  Vst::int32 numOuts) override
  {
    const auto usable = [](Vst::SpeakerArrangement arrangement)
    { return arrangement == Vst::kMono || arrangement == Vst::kStereo; };
    // The counts come first, so the arrays are read only at valid indices. Main input and output
    // must agree, while the sidechain is free: stereo main with a mono sidechain is accepted. A
    // refusal leaves the earlier layout in place.
    if (numIns != 2 || numOuts != 1 || inputs[0] != outputs[0] || !usable(inputs[0]) || !usable(inputs[1]))
    {
      return Vst::kResultFalse;
    }
    main_channels = inputs[0] == Vst::kMono ? 1 : 2;
    sidechain_channels = inputs[1] == Vst::kMono ? 1 : 2;
    return Vst::kResultOk;
  }
  Vst::tresult getBusArrangement(Vst::BusDirection direction, Vst::int32 index, Vst::SpeakerArrangement& arr) override
  {
    const bool sidechain = direction == Vst::kInput && index == 1;
    arr = (sidechain ? sidechain_channels : main_channels) == 1 ? Vst::kMono : Vst::kStereo;
    return Vst::kResultOk;
  }
  Vst::tresult canProcessSampleSize(Vst::int32 size) override
  {
    return size == Vst::kSample32 || size == Vst::kSample64 ? Vst::kResultOk : Vst::kResultFalse;
  }
  // Reports the delay in use, not the pending one, so a host sees the new latency only after it
  // has deactivated and activated the effect.
  Vst::uint32 getLatencySamples() override { return static_cast<Vst::uint32>(delay); }
  Vst::tresult setupProcessing(Vst::ProcessSetup& setup) override
  {
    sample_size = setup.symbolicSampleSize;
    return Vst::kResultOk;
  }
  Vst::tresult setProcessing(Vst::TBool) override { return Vst::kResultOk; }
  Vst::tresult process(Vst::ProcessData& data) override
  {
    // Comes before the audio, so the new values hold for the whole block. It also runs for a block
    // with no samples, which hosts use to deliver parameter changes alone.
    ApplyChanges(data.inputParameterChanges, data.outputParameterChanges);
    // Run reads the sidechain's bus entry for its channel count, so two inputs are required even
    // while the sidechain is inactive.
    if (data.numSamples > 0 && data.numInputs >= 2 && data.numOutputs >= 1)
    {
      if (sample_size == Vst::kSample32)
      {
        Run(data, data.inputs[0].channelBuffers32, data.inputs[1].channelBuffers32, data.outputs[0].channelBuffers32);
      }
      else
      {
        Run(data, data.inputs[0].channelBuffers64, data.inputs[1].channelBuffers64, data.outputs[0].channelBuffers64);
      }
    }
    // Runs after ApplyChanges, so the meters show this block's settings, and also when no audio
    // was processed.
    ReportMeters(data.outputParameterChanges);
    return Vst::kResultOk;
  }
  Vst::uint32 getTailSamples() override { return 0; }

private:
  void ApplyChanges(Vst::IParameterChanges* changes, Vst::IParameterChanges* reported)
  {
    TakeLastPoints(changes,
                   [this, reported](Vst::ParamID id, Vst::ParamValue value)
                   {
                     // A program only sets Gain: 0.5 selects index 1, "Soft" at -6 dB, which is
                     // reported to the host as a normalized Gain of 0.9. The program number itself
                     // is not stored in the settings.
                     if (id == kProgram)
                     {
                       const double gain =
                         Normalized(kGain, kPrograms[static_cast<std::size_t>(Plain(id, value))].gain_db);
                       settings[kGain] = Plain(kGain, gain);
                       Report(reported, kGain, gain);
                       return;
                     }
                     // Drops the meters and unknown IDs. It is also the bounds check for the index
                     // into settings below.
                     if (id > kBypass)
                     {
                       return;
                     }
                     settings[id] = Plain(id, value);
                     if (id == kDelay)
                     {
                       pending_delay = static_cast<int>(settings[kDelay]);
                     }
                   });
  }

  // The gain as the meters show it, at most 0 dB. Bypass counts as 0 dB, since Run then uses a
  // factor of 1.
  double ReductionDb() const { return settings[kBypass] != 0 ? 0.0 : std::min(settings[kGain], 0.0); }

  // Processes one block at either sample size. The history is kept in double, so both sizes share
  // the same delay lines.
  template <typename Sample>
  void Run(const Vst::ProcessData& data, Sample** inputs, Sample** sidechain, Sample** outputs)
  {
    // Converts decibels to a factor: -20 dB is 0.1, -6 dB about 0.5. Bypass changes the factor but
    // not the delay, so the latency the host compensates for stays true.
    const double gain = settings[kBypass] != 0 ? 1.0 : std::pow(10.0, settings[kGain] / 20);
    const bool keyed = settings[kBypass] == 0 && settings[kKey] != 0 && sidechain_active;
    // Follows the smaller bus. lines has room for two channels, the most setBusArrangements
    // accepts.
    const int channels = std::min(data.inputs[0].numChannels, data.outputs[0].numChannels);
    const int key_channels = data.inputs[1].numChannels;
    int at = position;
    for (int channel = 0; channel < channels; ++channel)
    {
      auto& line = lines[static_cast<std::size_t>(channel)];
      // Every channel starts from the same slot; position itself moves once, after the loop. If it
      // moved per channel, the second channel would write to the wrong place in its line.
      at = position;
      for (Vst::int32 n = 0; n < data.numSamples; ++n)
      {
        // Written before the read below, so a delay of 0 gives back the current sample. It also
        // saves the input before the output is written, in case both share a buffer.
        line[static_cast<std::size_t>(at)] = inputs[channel][n];
        // Adding the ring's 65 slots keeps the dividend from going negative: at slot 3 with a
        // delay of 10, (3 - 10 + 65) % 65 is 58. With the full delay of 64 at slot 0 it reads slot
        // 1, the oldest sample and the next to be overwritten.
        const int from = (at - delay + kMaxDelay + 1) % (kMaxDelay + 1);
        double value = line[static_cast<std::size_t>(from)] * gain;
        if (keyed && key_channels > 0)
        {
          // The key is the sidechain's current sample, not delayed. A mono sidechain serves both
          // channels, as min(1, 0) picks channel 0 for the right side.
          value *= std::abs(static_cast<double>(sidechain[std::min(channel, key_channels - 1)][n]));
        }
        outputs[channel][n] = static_cast<Sample>(value);
        at = (at + 1) % (kMaxDelay + 1);
      }
    }
    position = at;
  }

  // Adds one point at the start of the block. It does nothing if the host gave no output changes
  // or no queue. `index` is filled by both calls and its value is not used.
  static void Report(Vst::IParameterChanges* changes, Vst::ParamID id, Vst::ParamValue normalized)
  {
    Vst::int32 index = 0;
    if (Vst::IParamValueQueue* queue = changes != nullptr ? changes->addParameterData(id, index) : nullptr)
    {
      queue->addPoint(0, normalized, index);
    }
  }

  void ReportMeters(Vst::IParameterChanges* changes) const
  {
    const double reduction = ReductionDb();
    // The limit itself counts as closed: -2 dB gives 2 (Open), while -3 and -6 dB give 0 (Closed).
    const double gate = reduction > -3 ? 2 : 0;
    for (const auto& [id, value] : {std::pair{kReduction, reduction}, std::pair{kGate, gate}})
    {
      // Hosts expect normalized values: a reduction of -6 dB goes out as 0.94, an open gate as
      // 1.0.
      Report(changes, id, Normalized(id, value));
    }
  }

  // Plain values, whereas the controller keeps normalized ones; Plain and Normalized convert
  // between the two.
  Settings settings = DefaultSettings();
  // The delay asked for. setActive copies it to `delay`, which Run and getLatencySamples use.
  int pending_delay = 0;
  int delay = 0;
  int main_channels = 2;
  int sidechain_channels = 1;
  bool sidechain_active = false;
  Vst::int32 sample_size = Vst::kSample32;
  // One slot more than the longest delay, as the current sample needs a place as well. Any change
  // of size must be matched in the modulo arithmetic in Run.
  std::array<std::array<double, kMaxDelay + 1>, 2> lines{};
  int position = 0;
};

// The edit side, holding normalized values. It has no pointer to the effect: the host carries
// state and changes between them, and both apply a program's gain by the same conversion.
class Controller final : public Varo::RefCounted<Vst::IEditController, Vst::IUnitInfo>
{
public:
  Vst::tresult initialize(Vst::FUnknown*) override { return Vst::kResultOk; }
  Vst::tresult terminate() override
  {
    // Gives up the host's handler, so later calls skip the notifications guarded by it.
    handler = {};
    return Vst::kResultOk;
  }

  Vst::tresult setComponentState(Vst::IBStream* state) override
  {
    Settings read = DefaultSettings();
    if (!ReadSettings(state, read))
    {
      return Vst::kResultFalse;
    }
    // Compared in whole samples and before values is overwritten, so a tiny normalized difference
    // asks for no restart.
    const bool new_delay = read[kDelay] != Plain(kDelay, values[kDelay]);
    for (std::size_t index = 0; index < read.size(); ++index)
    {
      const auto id = static_cast<Vst::ParamID>(index);
      values[index] = Normalized(id, read[index]);
    }
    if (new_delay && handler)
    {
      // Called after the values are stored, because the host may read parameters back during the
      // call.
      handler->restartComponent(kLatencyChanged);
    }
    return Vst::kResultOk;
  }
  Vst::tresult setState(Vst::IBStream* state) override
  {
    char press[4] = {};
    Vst::int32 read = 0;
    if (state == nullptr || state->read(press, 4, &read) != Vst::kResultOk)
    {
      return Vst::kResultFalse;
    }
    // An empty state is valid and changes nothing; it is what getState produces. One to three
    // bytes, or other text, are refused below.
    if (read == 0)
    {
      return Vst::kResultOk;
    }
    if (read != 4 || std::memcmp(press, kPressKey, 4) != 0)
    {
      return Vst::kResultFalse;
    }
    // The controller's copy changes first, then the host hears a full edit gesture. performEdit is
    // what makes the host send the new Key to the effect, and it belongs between beginEdit and
    // endEdit.
    values[IndexOf(kKey)] = 1.0;
    if (handler)
    {
      handler->beginEdit(kKey);
      handler->performEdit(kKey, 1.0);
      handler->endEdit(kKey);
    }
    return Vst::kResultOk;
  }
  Vst::tresult getState(Vst::IBStream*) override { return Vst::kResultOk; }
  Vst::int32 getParameterCount() override { return static_cast<Vst::int32>(kParameters.size()); }
  Vst::tresult getParameterInfo(Vst::int32 index, Vst::ParameterInfo& info) override
  {
    if (index < 0 || index >= getParameterCount())
    {
      return Vst::kInvalidArgument;
    }
    const Description& description = kParameters[static_cast<std::size_t>(index)];
    // Clearing also leaves the unit ID at 0, the root unit, which ties the Program parameter to
    // that unit's program list.
    info = {};
    // The index is a place in the table, not an ID: index 4 describes ID 100. Hosts use this ID in
    // all later calls.
    info.id = description.id;
    Varo::WidenText(description.title, info.title);
    Varo::WidenText(description.units, info.units);
    info.stepCount = description.steps;
    info.defaultNormalizedValue = description.default_normalized;
    info.flags = description.flags;
    return Vst::kResultOk;
  }
  Vst::tresult getParamStringByValue(Vst::ParamID id, Vst::ParamValue normalized, Vst::String128 string) override
  {
    // For list parameters this is a whole number that indexes the texts: Gate at 0.5 becomes 1,
    // "Hold". Values are expected within 0 to 1.
    const double plain = Plain(id, normalized);
    std::string text;
    switch (id)
    {
    case kGain:
    case kReduction:
    {
      char number[32];
      // One decimal and no unit, as the host gets the unit from getParameterInfo: Gain 0.9 reads
      // "-6.0".
      std::snprintf(number, sizeof number, "%.1f", plain);
      text = number;
      break;
    }
    case kDelay: text = std::to_string(static_cast<int>(plain)); break;
    case kKey: text = kKeyTexts[static_cast<int>(plain)]; break;
    case kBypass: text = kToggleTexts[static_cast<int>(plain)]; break;
    case kGate: text = kGateTexts[static_cast<int>(plain)]; break;
    case kProgram: text = kPrograms[static_cast<std::size_t>(plain)].name; break;
    default: return Vst::kInvalidArgument;
    }
    Varo::WidenText(text, string, 128);
    return Vst::kResultOk;
  }
  Vst::tresult getParamValueByString(Vst::ParamID id, Vst::TChar* string, Vst::ParamValue& normalized) override
  {
    std::string text = Varo::NarrowText(string, 128);
    // Looks for an exact match, upper and lower case included: "Open" is index 2 of Gate and gives
    // 1.0. Without a match `normalized` keeps its value.
    const auto choose = [&](const char* const* texts, int count)
    {
      for (int index = 0; index < count; ++index)
      {
        if (text == texts[index])
        {
          normalized = Normalized(id, index);
          return Vst::kResultOk;
        }
      }
      return Vst::kResultFalse;
    };
    switch (id)
    {
    case kKey: return choose(kKeyTexts, 2);
    case kBypass: return choose(kToggleTexts, 2);
    case kGate: return choose(kGateTexts, 3);
    case kGain:
    case kDelay:
    case kReduction:
    {
      // Accepts a typed unit: "-6 dB" becomes "-6" and then 0.9. Delay is measured in samples, so
      // the suffix stays and makes the number check fail.
      if (text.ends_with(" dB") && id != kDelay)
      {
        text.resize(text.size() - 3);
      }
      double plain = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), plain);
      // The number must fill the whole text, so "-6x" and an empty text are refused. from_chars
      // ignores the locale and takes no leading space or plus sign.
      if (error != std::errc() || end != text.data() + text.size())
      {
        return Vst::kResultFalse;
      }
      normalized = Normalized(id, plain);
      return Vst::kResultOk;
    }
    default: return Vst::kInvalidArgument;
    }
  }
  Vst::ParamValue normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue normalized) override
  {
    return Plain(id, normalized);
  }
  Vst::ParamValue plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain) override
  {
    return Normalized(id, plain);
  }
  Vst::ParamValue getParamNormalized(Vst::ParamID id) override
  {
    const std::size_t index = IndexOf(id);
    return index < values.size() ? values[index] : 0.0;
  }
  Vst::tresult setParamNormalized(Vst::ParamID id, Vst::ParamValue value) override
  {
    const std::size_t index = IndexOf(id);
    // IndexOf returns the table size for an unknown ID, so this test must come before any access
    // to values.
    if (index >= values.size())
    {
      return Vst::kInvalidArgument;
    }
    // Must be worked out before the old value is lost. Moves within the same whole sample do not
    // count as a new delay.
    const bool new_delay = id == kDelay && Plain(id, value) != Plain(id, values[index]);
    values[index] = value;
    if (id == kProgram)
    {
      // Mirrors what the effect does with the same change: Program 1.0 is index 2, -20 dB, a
      // normalized Gain of about 0.67.
      values[IndexOf(kGain)] = Normalized(kGain, kPrograms[static_cast<std::size_t>(Plain(id, value))].gain_db);
      if (handler)
      {
        // The host set Program but not Gain, so it is told to read the values again.
        handler->restartComponent(kParamValuesChanged);
      }
    }
    if (new_delay && handler)
    {
      // Leads the host to restart the effect, whose setActive then puts the new delay to use.
      handler->restartComponent(kLatencyChanged);
    }
    return Vst::kResultOk;
  }
  Vst::tresult setComponentHandler(Vst::IComponentHandler* new_handler) override
  {
    handler = Varo::Ptr<Vst::IComponentHandler>::share(new_handler);
    return Vst::kResultOk;
  }
  // Null tells the host there is no editor view.
  Vst::IPlugView* createView(Vst::FIDString) override { return nullptr; }

  Vst::int32 getUnitCount() override { return 1; }
  Vst::tresult getUnitInfo(Vst::int32 index, Vst::UnitInfo& info) override
  {
    if (index != 0)
    {
      return Vst::kResultFalse;
    }
    info = {};
    info.id = Vst::kRootUnitId;
    info.parentUnitId = Vst::kNoParentUnitId;
    Varo::WidenText("Root", info.name);
    // Together with the program-change flag on Program, this lets a host show the programs by
    // name.
    info.programListId = kProgramList;
    return Vst::kResultOk;
  }
  Vst::int32 getProgramListCount() override { return 1; }
  Vst::tresult getProgramListInfo(Vst::int32 index, Vst::ProgramListInfo& info) override
  {
    if (index != 0)
    {
      return Vst::kResultFalse;
    }
    info = {};
    info.id = kProgramList;
    Varo::WidenText("Gains", info.name);
    // Must equal Program's step count plus one, so that list index i matches the normalized value
    // i / 2 for the three programs.
    info.programCount = static_cast<Vst::int32>(kPrograms.size());
    return Vst::kResultOk;
  }
  Vst::tresult getProgramName(Vst::ProgramListID list, Vst::int32 index, Vst::String128 name) override
  {
    if (list != kProgramList || index < 0 || index >= static_cast<Vst::int32>(kPrograms.size()))
    {
      return Vst::kResultFalse;
    }
    Varo::WidenText(kPrograms[static_cast<std::size_t>(index)].name, name, 128);
    return Vst::kResultOk;
  }
  Vst::tresult getProgramInfo(Vst::ProgramListID, Vst::int32, const Vst::char8*, Vst::String128) override
  {
    return Vst::kNotImplemented;
  }
  Vst::tresult hasProgramPitchNames(Vst::ProgramListID, Vst::int32) override { return Vst::kNotImplemented; }
  Vst::tresult getProgramPitchName(Vst::ProgramListID, Vst::int32, Vst::int16, Vst::String128) override
  {
    return Vst::kNotImplemented;
  }
  Vst::UnitID getSelectedUnit() override { return Vst::kRootUnitId; }
  Vst::tresult selectUnit(Vst::UnitID) override { return Vst::kNotImplemented; }
  Vst::tresult getUnitByBus(Vst::MediaType, Vst::BusDirection, Vst::int32, Vst::int32, Vst::UnitID&) override
  {
    return Vst::kNotImplemented;
  }
  Vst::tresult setUnitProgramData(Vst::int32, Vst::int32, Vst::IBStream*) override { return Vst::kNotImplemented; }

private:
  // A search, since the IDs jump from 4 to 100 and Program is not stored at its own number. For an
  // unknown ID the result is one past the end, which callers compare with the size.
  static std::size_t IndexOf(Vst::ParamID id)
  {
    for (std::size_t index = 0; index < kParameters.size(); ++index)
    {
      if (kParameters[index].id == id)
      {
        return index;
      }
    }
    return kParameters.size();
  }

  // Normalized, in the order of kParameters and equal to its defaults: Gain and Gain reduction
  // start at 1.0, which is 0 dB for both.
  std::array<double, kParameters.size()> values{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0};
  Varo::Ptr<Vst::IComponentHandler> handler;
};

// The host loads the effect by its category and the controller by the class ID the effect returns,
// so both must be here.
constexpr FakeClass kClasses[] = {
  {kEffectClass, Vst::kVstAudioEffectClass, "Sidechain Gain", CreateFake<Effect>},
  {kControllerClass, "Component Controller Class", "Sidechain Gain Controller", CreateFake<Controller>},
};
} // namespace

extern "C"
{
  bool ModuleEntry(void*)
  {
    return true;
  }
  bool ModuleExit()
  {
    return true;
  }
  bool InitDll()
  {
    return true;
  }
  bool ExitDll()
  {
    return true;
  }
  Vst::IPluginFactory* GetPluginFactory()
  {
    // The factory keeps only a span of kClasses, which works because the array lives as long as
    // the module. The caller owns the returned reference.
    return Varo::MakeObject<FakeFactory>(kClasses).detach();
  }
}
