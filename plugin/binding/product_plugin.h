#pragma once

#include "plugin/abi/ptr.h"
#include "plugin/binding/host_edits.h"
#include "plugin/binding/product.h"
#include "plugin/binding/product_component.h"

#include <atomic>
#include <vector>

namespace Varo
{
// A product as one VST 3 object that is both its audio processor and its
// edit controller, made from the product's descriptor and processor: the
// factory's class answers with one of these, or with a class above it that
// adds the product's editor.
//
// The settings live on the component side (ProductComponent): the audio
// thread takes them from the host's changes, a restore from the host's
// thread hands them over whole, and getState saves them. The controller
// keeps its own normalised values for the host; setParamNormalized only
// stores, and the processor follows when the host sends the change with a
// block. Every restore that changes a value or the latency tells the host.
//
// A product with factory programs lists them as the root unit's program list
// and selects one with its Program parameter, which no state keeps. The host
// may send the program to the processor, tell the controller, or both:
// - sent with a block, the audio thread sets every control to the program's
//   value at the point's sample, then presses the momentary controls the
//   program presses (Learn), and reports the values and then the program as
//   output changes. The host hands them back to the controller, which on the
//   program takes the values the audio thread has in force (it may have
//   moved on since, by an edit of its own) and asks the host to read every
//   value again (kParamValuesChanged, and kLatencyChanged when the latency
//   moved);
// - told to the controller (setParamNormalized), the controller takes the
//   program's values, hands them to the component as a restore (the state
//   holds them at once) with the program for the audio thread, which presses
//   the program's momentary controls at its next block, and asks the host to
//   read every value again. The program the audio thread has just reported,
//   handed back once, is not applied a second time;
// - both: the audio thread applies it once, from the controller's choice;
//   the point that repeats it changes nothing.
// On either side the program last selected, sent again, changes nothing, as
// for any other parameter: a flat automation lane keeps the edits made since.
// A restore after the controller's choice and before the next block wins.
class ProductPlugin : public ProductComponent
{
public:
  // Both are kept by reference and outlive the plug-in.
  ProductPlugin(const ProductDescriptor& product, ProductProcessor& processor);

  // IPluginBase
  Vst::tresult initialize(Vst::FUnknown* context) override;
  Vst::tresult terminate() override;

  // IEditController
  Vst::tresult getParamStringByValue(Vst::ParamID id, Vst::ParamValue normalized, Vst::String128 text) override;
  Vst::tresult getParamValueByString(Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& normalized) override;
  Vst::ParamValue normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue normalized) override;
  Vst::ParamValue plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain) override;
  Vst::ParamValue getParamNormalized(Vst::ParamID id) override;
  Vst::tresult setParamNormalized(Vst::ParamID id, Vst::ParamValue value) override;
  Vst::tresult setComponentHandler(Vst::IComponentHandler* handler) override;
  // None: a product with an editor answers in its own class.
  Vst::IPlugView* createView(Vst::FIDString name) override;

  // IUnitInfo: the root unit alone, with the factory programs when there
  // are any; no pitch names, no program data.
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

  // What the host is told, for the product's editor.
  const HostEdits& Host() const { return host; }

protected:
  ~ProductPlugin() override;

  Vst::tresult SetComponentState(Vst::IBStream* state) final;
  // The controller's own state, which is the editor's: none here.
  Vst::tresult SetControllerState(Vst::IBStream* state) override;
  Vst::tresult GetControllerState(Vst::IBStream* state) override;

private:
  // The controller chose program `normalized`.
  void SelectProgram(double normalized);

  Ptr<Vst::FUnknown> host_context;
  bool initialized = false;
  std::vector<std::atomic<double>> controller_values;
  // The Program parameter's normalised value as the controller last took it.
  std::atomic<double> program_value = 0;
  // The program the controller last took, if any; main thread.
  std::optional<std::size_t> chosen_program;
  HostEdits host;
};
} // namespace Varo
