/*
 * Builds the expander's VST 3 object with the module's resources, initialises it with a host, and
 * gives tests its saved state and stored values.
 */
#include "support/bound_expander.h"

#include "hostlib/host_application.h"
#include "hostlib/memory_stream.h"
#include "plugin/platform/module_resources.h"
#include "products/expander/chain/varo_expander.h"

#include <memory>

namespace Varo::Testing
{
BoundExpander::BoundExpander()
  : object(Ptr<Vst3Plugin>::adopt(new Vst3Plugin(std::make_unique<VaroExpander>(ModuleResources()))))
{
  Ptr<HostApplication> host = MakeObject<HostApplication>();
  object->initialize(host.get());
}

std::vector<std::uint8_t> BoundExpander::State()
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  controller().getState(stream.get());
  return stream->bytes();
}

double StoredPlain(const Parameter& parameter, double normalized)
{
  const double plain = parameter.PlainOf(normalized);
  // A value above the maximum becomes the maximum, and so does NaN, since its comparison is false.
  return plain < parameter.Maximum() ? plain : parameter.Maximum();
}
} // namespace Varo::Testing
