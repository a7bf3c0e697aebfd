#pragma once

#include "plugin/abi/ptr.h"
#include "products/expander/binding/expander_vst3_plugin.h"
#include "products/expander/parameters/parameter.h"

#include <cstdint>
#include <vector>

namespace Varo::Testing
{
// The expander bound to VST 3 as the module's factory makes it, with the
// module's own images, but called directly rather than through a loaded
// module, so that sanitizers and fuzzers see every line. Initialised with a
// host context, as hosts do.
class BoundExpander
{
public:
  BoundExpander();

  Vst3Plugin& binding() { return *object; }
  // The side whose getState and setState carry the state.
  Vst::IEditController& controller() { return *object; }
  PluginBase& plugin() { return object->Plugin(); }

  // The bytes the controller's getState writes.
  std::vector<std::uint8_t> State();

private:
  Ptr<Vst3Plugin> object;
};

// The plain value that PlainFromNormalized(normalized) stores.
double StoredPlain(const Parameter& parameter, double normalized);
} // namespace Varo::Testing
