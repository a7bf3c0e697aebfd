/*
 * Creates one GatePlugin, owns it through the processor pointer, keeps two plain pointers to its
 * other interfaces and initialises it.
 */
#include "support/bound_gate.h"

#include "products/gate/binding/gate_plugin.h"

namespace Varo::Testing
{
namespace
{
GatePlugin* MakeGate()
{
  return new GatePlugin();
}
} // namespace

BoundGate::BoundGate() : host(MakeObject<HostApplication>())
{
  GatePlugin* gate = MakeGate();
  object = Ptr<Vst::IAudioProcessor>::adopt(gate);
  component_face = gate;
  controller_face = gate;
  component_face->initialize(host.get());
}
} // namespace Varo::Testing
