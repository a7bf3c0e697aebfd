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

  // What the host is told, for the product's editor.
  const HostEdits& Host() const { return host; }

protected:
  ~ProductPlugin() override;

  Vst::tresult SetComponentState(Vst::IBStream* state) final;
  // The controller's own state, which is the editor's: none here.
  Vst::tresult SetControllerState(Vst::IBStream* state) override;
  Vst::tresult GetControllerState(Vst::IBStream* state) override;

private:
  Ptr<Vst::FUnknown> host_context;
  bool initialized = false;
  std::vector<std::atomic<double>> controller_values;
  HostEdits host;
};
} // namespace Varo
