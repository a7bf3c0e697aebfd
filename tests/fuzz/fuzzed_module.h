#pragma once

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_parameter_changes.h"
#include "fuzz/host_block.h"

#include "support/module_descriptions.h"

#include "hostlib/memory_stream.h"
#include "plugin/abi/interfaces.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Varo::Fuzzing
{
// The ways a host hands a saved state back.
enum class RestoreWay
{
  // setState of the half that carries the state.
  state_side,
  component,
  // The controller's setComponentState.
  controller_component_state,
};

// One product's plug-in object as the shared fuzz targets drive it, called
// directly so that the sanitizers see every line: the IDs and values a host
// might send it, and a model of what each call must do where products differ.
// What every module must do the targets check themselves. A fuzz program is
// built for one product, which MakeFuzzedModule makes.
class FuzzedModule
{
public:
  explicit FuzzedModule(const Testing::ModuleDescription& description) : description(description) {}
  virtual ~FuzzedModule() = default;
  FuzzedModule(const FuzzedModule&) = delete;
  FuzzedModule& operator=(const FuzzedModule&) = delete;

  // One object is all three.
  virtual Vst::IComponent& component() = 0;
  virtual Vst::IAudioProcessor& processor() = 0;
  virtual Vst::IEditController& controller() = 0;
  // The host context initialize is given again after terminate.
  virtual Vst::FUnknown* host_context() = 0;

  // What a host might send.
  virtual Vst::ParamID ParamIdFrom(FuzzInput& input) = 0;
  virtual double NormalizedFrom(FuzzInput& input) = 0;
  std::vector<QueueShape> QueuesFrom(FuzzInput& input);

  // The state hosts save, from the half that carries it.
  std::vector<std::uint8_t> State();

  // After every call of a sequence: what the object holds.
  virtual void RequireHeld() {}

  // Set-up: the one rule for a usable sample rate, and what an accepted (or
  // failed) set-up of a known sample size must answer and leave behind.
  virtual bool UsableRate(double rate) const = 0;
  virtual void SetUp(const Vst::ProcessSetup& setup, Vst::tresult result) = 0;

  // Buses: whether the arrangements are taken, and what activateBus answers.
  virtual bool Fits(const Vst::SpeakerArrangement* inputs, Vst::int32 input_count,
                    const Vst::SpeakerArrangement* outputs, Vst::int32 output_count) = 0;
  virtual void Arranged() {}
  virtual void BusActivated(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index, Vst::TBool state,
                            Vst::tresult result) = 0;
  // Whether buses and parameters are there before initialize and after terminate.
  virtual bool AnswersUninitialized() const = 0;

  // Process: whether a block of a length that is not negative is refused,
  // and what its outputs and the values must be after it.
  virtual bool Refuses(const HostBlock& block) = 0;
  virtual void Processed(const HostBlock& block, const std::vector<std::vector<double>>& inputs_before,
                         const FuzzParameterChanges* changes) = 0;

  // State: a saved state restored again; any restore, with the stream it read.
  virtual void SavedAndRestored(const std::vector<std::uint8_t>& saved) = 0;
  virtual void Restored(RestoreWay way, const std::vector<std::uint8_t>& before, const MemoryStream& stream,
                        Vst::tresult result) = 0;
  // Values away from the defaults (the bytes choose them), and Bypass on.
  virtual void MoveAwayFromDefaults(FuzzInput& input) = 0;
  virtual void SetBypass() = 0;

  // Controller values.
  virtual void ParameterSet(Vst::ParamID id, double value, Vst::tresult result) = 0;
  virtual void ParameterRead(Vst::ParamID id, double value) = 0;
  virtual void Terminated() = 0;
  virtual void Initialized(Vst::tresult result) = 0;
  virtual void LatencyRead(Vst::uint32 latency, Vst::uint32 tail, double sample_rate) = 0;

  // Texts: what parsing `text` must answer, and the display text of a value.
  virtual void Parsed(Vst::ParamID id, std::u16string_view text, Vst::tresult result, double normalized) = 0;
  virtual void Displayed(Vst::ParamID id, double normalized, Vst::tresult result, const Vst::TChar* text) = 0;

  const Testing::ModuleDescription& description;
  // The most values a parameter queue holds.
  std::size_t most_queue_values = 4;
};

// The product this program is built for, initialised with a host context as
// hosts do.
std::unique_ptr<FuzzedModule> MakeFuzzedModule();
} // namespace Varo::Fuzzing
