#pragma once

#include "host/component_values.h"
#include "host/host_edits.h"
#include "host/product.h"
#include "host/product_audio.h"
#include "host/single_object_plugin.h"
#include "host/vst3/ptr.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Varo
{
// A product as one VST 3 object that is both its audio processor and its
// edit controller, made from the product's descriptor and processor: the
// factory's class answers with one of these, or with a class above it that
// adds the product's editor.
//
// The settings live on the component side (ComponentValues): the audio
// thread takes them from the host's changes, a restore from the host's
// thread hands them over whole, and getState saves them. The controller
// keeps its own normalised values for the host; setParamNormalized only
// stores, and the processor follows when the host sends the change with a
// block. Every restore that changes a value or the latency tells the host.
class ProductPlugin : public SingleObjectPlugin<>
{
public:
  // Both are kept by reference and outlive the plug-in.
  ProductPlugin(const ProductDescriptor& product, ProductProcessor& processor);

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
  // None: a product with an editor answers in its own class.
  Vst::IPlugView* createView(Vst::FIDString name) override;

  // What the host is told, for the product's editor.
  const HostEdits& Host() const { return host; }

protected:
  ~ProductPlugin() override;

  Vst::tresult SetComponentState(Vst::IBStream* state) final;
  Vst::tresult GetComponentState(Vst::IBStream* state) final;
  // The controller's own state, which is the editor's: none here.
  Vst::tresult SetControllerState(Vst::IBStream* state) override;
  Vst::tresult GetControllerState(Vst::IBStream* state) override;

private:
  const ProductDescriptor& product;
  const ParameterTable& table;

  // Component side.
  Ptr<Vst::FUnknown> host_context;
  bool initialized = false;
  ComponentValues values;
  // Keeps restores and saves apart, and each restore's notice its own.
  std::mutex restore_lock;
  ProductAudio audio;

  // Controller side.
  std::vector<std::atomic<double>> controller_values;
  HostEdits host;
};
} // namespace Varo
