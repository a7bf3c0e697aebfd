#pragma once

#include "plugin/binding/product_plugin.h"
#include "products/gate/binding/gate_editor_link.h"
#include "products/gate/binding/gate_processor.h"

namespace Varo
{
// The gate's audio path, made before the plug-in that drives it and gone
// after it.
struct GateAudioPath
{
  GateProcessor gate_processor;
};

// VaroGate's VST 3 object: the shared product plug-in over the gate's
// descriptor and processor, with the gate's editor.
class GatePlugin final : private GateAudioPath, public ProductPlugin
{
public:
  GatePlugin();

  Vst::IPlugView* createView(Vst::FIDString name) override;

protected:
  // The editor's settings.
  Vst::tresult SetControllerState(Vst::IBStream* state) override;
  Vst::tresult GetControllerState(Vst::IBStream* state) override;

private:
  ~GatePlugin() override;

  GateEditorLink editor_link{*this, gate_processor};
};
} // namespace Varo
