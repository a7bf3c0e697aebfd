/*
 * Joins the gate's processor to the shared plug-in and passes view and controller state requests
 * to the editor link. Null streams are refused here, because the link takes references.
 */
#include "products/gate/binding/gate_plugin.h"

#include "products/gate/binding/gate_product.h"

namespace Varo
{
// A member would not exist yet at this point, since bases are built before members; the processor
// therefore comes from the first base.
GatePlugin::GatePlugin() : ProductPlugin(GateProduct(), gate_processor) {}

GatePlugin::~GatePlugin() = default;

Vst::IPlugView* GatePlugin::createView(Vst::FIDString name)
{
  return editor_link.CreateView(name);
}

Vst::tresult GatePlugin::SetControllerState(Vst::IBStream* state)
{
  return state != nullptr ? editor_link.RestoreSettings(*state) : Vst::kInvalidArgument;
}

Vst::tresult GatePlugin::GetControllerState(Vst::IBStream* state)
{
  return state != nullptr ? editor_link.SaveSettings(*state) : Vst::kInvalidArgument;
}
} // namespace Varo
