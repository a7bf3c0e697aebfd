// A tiny VST 3 module for the host library's tests. Its factory has two
// classes; the second is an audio effect that multiplies its input by a gain
// (0.5, or the last value of a change of parameter 0). It exports the entry
// functions of both platforms and reports its life to an observer that a test
// registers through FakeModuleObserve.
#include "hostlib/fake_module/fake_factory.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Observer = void (*)(const char* event);

// Holds events in order while no observer is registered; FakeModuleObserve replays and then
// empties it.
std::vector<std::string> backlog;
Observer observer = nullptr;

// Hands an event to the observer at once, or queues it while there is none. The observer gets a
// pointer into a string that may die after the call, so it must copy any text it keeps.
void Report(const std::string& event)
{
  if (observer != nullptr)
  {
    observer(event.c_str());
  }
  else
  {
    backlog.push_back(event);
  }
}

constexpr Vst::Uid kOtherClass = Vst::MakeUid(0x11111111, 0x22222222, 0x33333333, 0x44444444);
constexpr Vst::Uid kGainClass = Vst::MakeUid(0x0A0B0C0D, 0x00000000, 0x00000000, 0x00000001);

class GainEffect final : public Varo::RefCounted<Vst::IComponent, Vst::IAudioProcessor>
{
public:
  GainEffect() { Report("create"); }
  ~GainEffect() override { Report("component released"); }

  Vst::tresult initialize(Vst::FUnknown* context) override
  {
    // Zeroed first, so a context without IHostApplication leaves an empty name and the event is
    // just "initialize " with its trailing space.
    Vst::String128 name{};
    if (auto host = Varo::Ptr<Vst::FUnknown>::share(context).query<Vst::IHostApplication>())
    {
      host->getName(name);
    }
    Report("initialize " + Varo::NarrowText(name));
    return Vst::kResultOk;
  }
  Vst::tresult terminate() override
  {
    Report("terminate");
    return Vst::kResultOk;
  }

  Vst::tresult getControllerClassId(Vst::TUID) override { return Vst::kNotImplemented; }
  Vst::tresult setIoMode(Vst::IoMode) override { return Vst::kNotImplemented; }
  Vst::int32 getBusCount(Vst::MediaType type, Vst::BusDirection) override { return type == Vst::kAudio ? 1 : 0; }
  Vst::tresult getBusInfo(Vst::MediaType, Vst::BusDirection, Vst::int32, Vst::BusInfo&) override
  {
    return Vst::kNotImplemented;
  }
  Vst::tresult getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&) override { return Vst::kNotImplemented; }
  Vst::tresult activateBus(Vst::MediaType type, Vst::BusDirection dir, Vst::int32 index, Vst::TBool state) override
  {
    // Each direction has a single audio bus, so only index 0 is accepted. A refused call is not
    // reported and changes no flag.
    if (type != Vst::kAudio || index != 0 || (dir != Vst::kInput && dir != Vst::kOutput))
    {
      return Vst::kResultFalse;
    }
    (dir == Vst::kInput ? input_active : output_active) = state != 0;
    // The raw numbers go into the text: switching the input on gives "activateBus 0 1", the output
    // "activateBus 1 1".
    Report("activateBus " + std::to_string(dir) + " " + std::to_string(state));
    return Vst::kResultOk;
  }
  Vst::tresult setActive(Vst::TBool state) override
  {
    Report("setActive " + std::to_string(state));
    return Vst::kResultOk;
  }
  Vst::tresult setState(Vst::IBStream*) override { return Vst::kNotImplemented; }
  Vst::tresult getState(Vst::IBStream*) override { return Vst::kNotImplemented; }

  Vst::tresult setBusArrangements(Vst::SpeakerArrangement* inputs, Vst::int32 numIns, Vst::SpeakerArrangement* outputs,
                                  Vst::int32 numOuts) override
  {
    // The counts are tested first, so an array is read only when it has exactly one entry.
    const bool mono = numIns == 1 && numOuts == 1 && inputs[0] == Vst::kMono && outputs[0] == Vst::kMono;
    Report(std::string("setBusArrangements ") + (mono ? "mono" : "other"));
    return mono ? Vst::kResultOk : Vst::kResultFalse;
  }
  Vst::tresult getBusArrangement(Vst::BusDirection, Vst::int32, Vst::SpeakerArrangement& arr) override
  {
    arr = Vst::kMono;
    return Vst::kResultOk;
  }
  Vst::tresult canProcessSampleSize(Vst::int32 size) override
  {
    return size == Vst::kSample32 || size == Vst::kSample64 ? Vst::kResultOk : Vst::kResultFalse;
  }
  Vst::uint32 getLatencySamples() override { return 0; }
  Vst::tresult setupProcessing(Vst::ProcessSetup& setup) override
  {
    // Kept for process, which picks the 32-bit or 64-bit buffers by it. A host must therefore call
    // this before it sends 64-bit blocks.
    sample_size = setup.symbolicSampleSize;
    // The cast drops the decimals that to_string would print for a double: 48000 Hz, 512 samples
    // and 32-bit give "setupProcessing 48000 512 0".
    Report("setupProcessing " + std::to_string(static_cast<int>(setup.sampleRate)) + " " +
           std::to_string(setup.maxSamplesPerBlock) + " " + std::to_string(setup.symbolicSampleSize));
    return Vst::kResultOk;
  }
  Vst::tresult setProcessing(Vst::TBool state) override
  {
    Report("setProcessing " + std::to_string(state));
    return Vst::kResultOk;
  }
  Vst::tresult process(Vst::ProcessData& data) override
  {
    // Comes before the early return, so a gain change sent with an inactive bus or without buffers
    // still counts for later blocks.
    ApplyChanges(data.inputParameterChanges);
    if (!input_active || !output_active || data.numInputs < 1 || data.numOutputs < 1)
    {
      return Vst::kResultOk;
    }
    if (sample_size == Vst::kSample32)
    {
      Scale(data.inputs[0].channelBuffers32[0], data.outputs[0].channelBuffers32[0], data.numSamples);
    }
    else
    {
      Scale(data.inputs[0].channelBuffers64[0], data.outputs[0].channelBuffers64[0], data.numSamples);
    }
    return Vst::kResultOk;
  }
  Vst::uint32 getTailSamples() override { return 0; }

private:
  void ApplyChanges(Vst::IParameterChanges* changes)
  {
    TakeLastPoints(changes,
                   [this](Vst::ParamID id, Vst::ParamValue value)
                   {
                     // The normalized value is the multiplier itself: 0.25 turns a sample of 1.0
                     // into 0.25. It stays in force until the next change.
                     if (id == 0)
                     {
                       gain = value;
                     }
                   });
  }

  // Multiplies in double and narrows at the end. Input and output may be the same buffer, since
  // each sample is read before its own slot is written.
  template <typename Sample>
  void Scale(const Sample* input, Sample* output, Vst::int32 length) const
  {
    for (Vst::int32 i = 0; i < length; ++i)
    {
      output[i] = static_cast<Sample>(input[i] * gain);
    }
  }

  // Both flags start false, so process leaves the output untouched until the host has activated
  // both buses.
  bool input_active = false;
  bool output_active = false;
  Vst::int32 sample_size = Vst::kSample32;
  double gain = 0.5;
};

// The first entry has no create function: the factory lists it, but createInstance answers
// kNoInterface for it. A host has to choose by category, not take the first class.
constexpr FakeClass kClasses[] = {
  {kOtherClass, "Component Controller Class", "Not an effect", nullptr},
  {kGainClass, Vst::kVstAudioEffectClass, "Gain", CreateFake<GainEffect>},
};

class Factory final : public FakeFactory
{
public:
  Factory() : FakeFactory(kClasses) { Report("factory"); }
  ~Factory() override { Report("factory released"); }
};

// Shared by both platforms' entry functions. The old state is cleared before "entry" is reported,
// so that a library started again begins with an empty backlog and "entry" as its first event.
bool Start()
{
  backlog.clear();
  observer = nullptr;
  Report("entry");
  return true;
}

// Leaves the observer registered, so it hears "exit" and must still be callable at that point.
bool Stop()
{
  Report("exit");
  return true;
}
} // namespace

extern "C"
{
  bool ModuleEntry(void*)
  {
    return Start();
  }
  bool ModuleExit()
  {
    return Stop();
  }
  bool InitDll()
  {
    return Start();
  }
  bool ExitDll()
  {
    return Stop();
  }
  Vst::IPluginFactory* GetPluginFactory()
  {
    // Each call makes a new factory and reports "factory". detach gives the reference to the
    // caller, whose release leads to "factory released".
    return Varo::MakeObject<Factory>().detach();
  }

  // Replays what happened since the entry function, then passes on each event.
  void FakeModuleObserve(Observer new_observer)
  {
    // Set before the replay: an event raised from inside the callback then goes straight to the
    // observer and does not grow the vector being looped over.
    observer = new_observer;
    for (const std::string& event : backlog)
    {
      observer(event.c_str());
    }
    backlog.clear();
  }
}
