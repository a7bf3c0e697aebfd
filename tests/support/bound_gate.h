#pragma once

#include "hostlib/host_application.h"
#include "plugin/abi/interfaces.h"
#include "plugin/abi/ptr.h"

namespace Varo::Testing
{
// VaroGate bound to VST 3 as the module's factory makes it, but called
// directly rather than through a loaded module, so that sanitizers and
// fuzzers see every line. Initialised with a host context, as hosts do.
class BoundGate
{
public:
  BoundGate();

  // One object is all three.
  Vst::IComponent& component() { return *component_face; }
  Vst::IAudioProcessor& processor() { return *object; }
  Vst::IEditController& controller() { return *controller_face; }
  Vst::FUnknown* host_context() { return host.get(); }

private:
  Ptr<HostApplication> host;
  Ptr<Vst::IAudioProcessor> object;
  Vst::IComponent* component_face;
  Vst::IEditController* controller_face;
};
} // namespace Varo::Testing
