#pragma once

#include "plugin/binding/host_edits.h"
#include "plugin/binding/single_object_plugin.h"
#include "plugin/platform/editor_window.h"
#include "products/expander/binding/channel_io.h"

#include "plugin/abi/interfaces.h"
#include "plugin/abi/ptr.h"
#include "products/expander/chain/plugin_base.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Varo
{
// A plug-in as one VST 3 object that is both its audio processor and its edit
// controller. It maps the host's calls onto the plug-in base and the plug-in's
// three operations.
class Vst3Plugin : public SingleObjectPlugin<Vst::IEditController2, Vst::IUnitInfo>, public PluginHost
{
public:
  static constexpr Vst::ParamID bypass_id = 0x62706173; // "bpas"
  static constexpr Vst::ParamID preset_id = 0x70727374; // "prst"

  explicit Vst3Plugin(std::unique_ptr<PluginBase> plugin);

  PluginBase& Plugin() { return *plugin; }

  // IPluginBase
  Vst::tresult initialize(Vst::FUnknown* context) override;
  Vst::tresult terminate() override;

  // IComponent
  Vst::tresult setActive(Vst::TBool state) override;

  // IAudioProcessor
  Vst::tresult setBusArrangements(Vst::SpeakerArrangement* inputs, Vst::int32 input_count,
                                  Vst::SpeakerArrangement* outputs, Vst::int32 output_count) override;
  Vst::uint32 getLatencySamples() override;
  Vst::tresult setupProcessing(Vst::ProcessSetup& setup) override;
  Vst::tresult setProcessing(Vst::TBool state) override;
  Vst::tresult process(Vst::ProcessData& data) override;
  Vst::uint32 getTailSamples() override;

  // IEditController
  Vst::tresult getParamStringByValue(Vst::ParamID id, Vst::ParamValue normalized, Vst::String128 text) override;
  Vst::tresult getParamValueByString(Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& normalized) override;
  Vst::ParamValue normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue normalized) override;
  Vst::ParamValue plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain) override;
  Vst::ParamValue getParamNormalized(Vst::ParamID id) override;
  Vst::tresult setParamNormalized(Vst::ParamID id, Vst::ParamValue value) override;
  Vst::tresult setComponentHandler(Vst::IComponentHandler* handler) override;
  Vst::IPlugView* createView(Vst::FIDString name) override;

  // IEditController2
  Vst::tresult setKnobMode(Vst::KnobMode mode) override;
  Vst::tresult openHelp(Vst::TBool only_check) override;
  Vst::tresult openAboutBox(Vst::TBool only_check) override;

  // IUnitInfo
  Vst::int32 getUnitCount() override;
  Vst::tresult getUnitInfo(Vst::int32 index, Vst::UnitInfo& info) override;
  Vst::int32 getProgramListCount() override;
  Vst::tresult getProgramListInfo(Vst::int32 index, Vst::ProgramListInfo& info) override;
  Vst::tresult getProgramName(Vst::ProgramListID list, Vst::int32 index, Vst::String128 name) override;
  Vst::tresult getProgramInfo(Vst::ProgramListID list, Vst::int32 index, const Vst::char8* attribute,
                              Vst::String128 value) override;
  Vst::tresult hasProgramPitchNames(Vst::ProgramListID list, Vst::int32 index) override;
  Vst::tresult getProgramPitchName(Vst::ProgramListID list, Vst::int32 index, Vst::int16 pitch,
                                   Vst::String128 name) override;
  Vst::UnitID getSelectedUnit() override;
  Vst::tresult selectUnit(Vst::UnitID unit) override;
  Vst::tresult getUnitByBus(Vst::MediaType type, Vst::BusDirection direction, Vst::int32 bus, Vst::int32 channel,
                            Vst::UnitID& unit) override;
  Vst::tresult setUnitProgramData(Vst::int32 list_or_unit, Vst::int32 index, Vst::IBStream* data) override;

  // The state, the parameter values and the bypass flag, as the controller's
  // and as the component's.
  Vst::tresult SetControllerState(Vst::IBStream* state) override;
  Vst::tresult GetControllerState(Vst::IBStream* state) override;
  Vst::tresult SetComponentState(Vst::IBStream* state) override;
  Vst::tresult GetComponentState(Vst::IBStream* state) override;

  // PluginHost: the plug-in's own editor reports to the host.
  void BeginEdit(int index) override;
  void PerformEdit(int index, double normalized) override;
  void EndEdit(int index) override;
  void PopupContextMenu(int index, int x, int y) override;

  // The live editor views, in creation order; the first one is named to the
  // host when the editor asks for a context menu.
  void AddView(Vst::IPlugView* view);
  void RemoveView(Vst::IPlugView* view);

  // The editor's window. There is one per plug-in, whichever view opened it:
  // opening it again moves it into the new parent, keeping its place and size.
  void OpenEditorWindow(void* parent, Vst::IPlugFrame* frame);
  void CloseEditorWindow();
  bool EditorWindowOpen() const;

private:
  ~Vst3Plugin() override;

  struct InputChannel
  {
    bool connected = false;
    const double* read = nullptr;
    // The host's array of the current piece, in the block's sample type.
    const void* host = nullptr;
    std::vector<double> scratch;
  };

  struct OutputChannel
  {
    bool connected = false;
    double* write = nullptr;
    std::vector<double> scratch;
    float* destination = nullptr;
  };

  // What a restore compares against to tell whether it changed any value.
  struct RestoreMark
  {
    uint64_t restores_that_changed;
    bool bypass;
  };
  RestoreMark MarkBeforeRestore() const;
  bool ChangedSince(const RestoreMark& mark) const;
  // Asks the host to read every value again. On the host's main thread, or
  // with the plug-in mutex held, which keeps the handler from being replaced
  // meanwhile.
  void ReportValuesChanged();
  // A preset restore that tells the host when it changed values.
  bool RestorePreset(int index);
  // A state restore through `read`, under the plug-in mutex, that tells the
  // host when it changed values.
  using StateReader = Vst::tresult (*)(PluginBase&, std::atomic<bool>&, Vst::IBStream&);
  Vst::tresult RestoreState(Vst::IBStream* state, StateReader read);

  // The parameter a host ID names, or null for Bypass, Preset and unknown IDs.
  Parameter* ParameterOf(Vst::ParamID id);
  void CreateParameterList();
  void ApplyParameterChanges(Vst::IParameterChanges* changes);
  void ConnectInputs(const Vst::ProcessData& data, bool single, Vst::int32 offset, Vst::int32 frames);
  void ConnectOutputs(const Vst::ProcessData& data, bool single, Vst::int32 offset);
  void ProcessChannels(Vst::int32 frames);
  void BypassChannels(bool single, Vst::int32 frames);
  void ProcessAudio(const Vst::ProcessData& data);
  bool ParseNumber(const Vst::TChar* text, double& number) const;

  std::unique_ptr<PluginBase> plugin;
  ChannelIo channel_io;
  bool initialized = false;
  Ptr<Vst::FUnknown> host_context;
  // The host's component handler, and its IComponentHandler2 side.
  HostEdits host;
  Ptr<Vst::IComponentHandler2> component_handler2;
  std::vector<InputChannel> inputs;
  std::vector<OutputChannel> outputs;
  std::vector<const double*> read_pointers;
  std::vector<double*> write_pointers;
  std::atomic<bool> bypass = false;
  Vst::int32 block_size = 0;
  std::vector<Vst::IPlugView*> views;
  // Declared after the plug-in, so that the window closes before the editor goes.
  std::unique_ptr<EditorWindow> editor_window;
};
} // namespace Varo
