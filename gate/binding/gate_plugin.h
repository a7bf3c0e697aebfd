#pragma once

#include "gate/binding/gate_editor_link.h"
#include "gate/gate_chain.h"
#include "gate/gate_editor_state.h"
#include "gate/gate_parameters.h"
#include "host/split_state.h"
#include "host/vst3/audio_processor.h"
#include "host/vst3/ptr.h"
#include "host/vst3/ref_counted.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace Varo
{
// VaroGate as one VST 3 object that is both its audio processor and its edit
// controller. The settings live on the component side; the controller keeps
// its own copy of the normalised values for the host and the editor settings.
//
// Threads: the audio thread owns the chain and its working values, taken only
// from the parameter queues, and publishes them into atomics for getState. A
// restore (on the host's thread) writes those atomics between two steps of a
// generation count; the audio thread copies them in at the next block it
// finds the count even and changed. Nothing on the audio thread waits.
class GatePlugin : public RefCounted<Vst::IAudioProcessor, ComponentStateHalf, ControllerStateHalf>
{
public:
  GatePlugin();

  // IPluginBase
  Vst::tresult initialize(Vst::FUnknown* context) override;
  Vst::tresult terminate() override;

  // IComponent
  Vst::tresult getControllerClassId(Vst::TUID class_id) override;
  Vst::tresult setIoMode(Vst::IoMode mode) override;
  Vst::int32 getBusCount(Vst::MediaType type, Vst::BusDirection direction) override;
  Vst::tresult getBusInfo(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                          Vst::BusInfo& info) override;
  Vst::tresult getRoutingInfo(Vst::RoutingInfo& in_info, Vst::RoutingInfo& out_info) override;
  Vst::tresult activateBus(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 index,
                           Vst::TBool state) override;
  Vst::tresult setActive(Vst::TBool state) override;

  // IAudioProcessor
  Vst::tresult setBusArrangements(Vst::SpeakerArrangement* inputs, Vst::int32 input_count,
                                  Vst::SpeakerArrangement* outputs, Vst::int32 output_count) override;
  Vst::tresult getBusArrangement(Vst::BusDirection direction, Vst::int32 index,
                                 Vst::SpeakerArrangement& arrangement) override;
  Vst::tresult canProcessSampleSize(Vst::int32 size) override;
  Vst::uint32 getLatencySamples() override;
  Vst::tresult setupProcessing(Vst::ProcessSetup& setup) override;
  Vst::tresult setProcessing(Vst::TBool state) override;
  Vst::tresult process(Vst::ProcessData& data) override;
  Vst::uint32 getTailSamples() override;

  // IEditController
  Vst::tresult setComponentState(Vst::IBStream* state) override;
  Vst::int32 getParameterCount() override;
  Vst::tresult getParameterInfo(Vst::int32 index, Vst::ParameterInfo& info) override;
  Vst::tresult getParamStringByValue(Vst::ParamID id, Vst::ParamValue normalized, Vst::String128 text) override;
  Vst::tresult getParamValueByString(Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& normalized) override;
  Vst::ParamValue normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue normalized) override;
  Vst::ParamValue plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain) override;
  Vst::ParamValue getParamNormalized(Vst::ParamID id) override;
  Vst::tresult setParamNormalized(Vst::ParamID id, Vst::ParamValue value) override;
  Vst::tresult setComponentHandler(Vst::IComponentHandler* handler) override;
  Vst::IPlugView* createView(Vst::FIDString name) override;

protected:
  Vst::tresult SetComponentState(Vst::IBStream* state) override;
  Vst::tresult GetComponentState(Vst::IBStream* state) override;
  Vst::tresult SetControllerState(Vst::IBStream* state) override;
  Vst::tresult GetControllerState(Vst::IBStream* state) override;

private:
  ~GatePlugin() override;

  static constexpr int max_channels = 2;

  // The channels of one bus for one piece of a block, as the chain reads or
  // writes them.
  struct Channels
  {
    std::array<std::vector<double>, max_channels> scratch;
    std::array<const double*, max_channels> reads{};
    std::array<double*, max_channels> writes{};
  };

  // Both sides take a state from the same bytes; the answer says whether
  // the stream held one.
  Vst::tresult Restore(Vst::IBStream* state);
  Vst::int32 LatencyFor(double lookahead_ms) const;
  void Prepare();

  // Audio thread.
  void TakeRestoredValues();
  void ApplyPoint(Vst::ParamID id, double normalized);
  void ApplyChangedSettings();
  void ProcessPiece(const Vst::ProcessData& data, Vst::int32 offset, Vst::int32 frames);
  const double* const* ConnectInput(const Vst::AudioBusBuffers* bus, int channels, Channels& into, Vst::int32 offset,
                                    Vst::int32 frames);
  void TakeLearnResult(Vst::IParameterChanges* report, Vst::int32 offset);
  void ReportMeters(Vst::IParameterChanges* report);

  // Component side.
  Ptr<Vst::FUnknown> host_context;
  bool initialized = false;
  Vst::SpeakerArrangement main_arrangement = Vst::kStereo;
  Vst::SpeakerArrangement sidechain_arrangement = Vst::kStereo;
  std::atomic<bool> main_input_active = true;
  std::atomic<bool> main_output_active = true;
  std::atomic<bool> sidechain_active = false;
  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 0, 44100.0};
  Vst::int32 piece_size = 0;
  int channels = 2;
  int sidechain_channels = 2;
  std::array<std::atomic<double>, gate_control_count> component_values;
  std::atomic<unsigned> restore_generation = 0;
  std::atomic<double> latency_lookahead_ms = 0;
  std::mutex restore_lock;

  // Audio thread.
  GateChain chain;
  GateControlValues audio_values;
  unsigned taken_generation = 0;
  bool settings_changed = false;
  bool learning = false;
  double learn_outcome = 0;
  GateMeters block_meters;
  Channels input;
  Channels output;
  Channels sidechain;
  std::array<std::atomic<double>, gate_meter_count> meter_values;

  // Controller side.
  std::vector<Vst::ParameterInfo> parameter_list;
  std::array<std::atomic<double>, gate_control_count> controller_values;
  Ptr<Vst::IComponentHandler> component_handler;
  GateEditorState editor_state;

  // The editor's side, last: it holds on to the members above.
  friend class GateEditorLink;
  GateEditorLink editor_link{*this};
};
} // namespace Varo
