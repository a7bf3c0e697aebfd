/*
 * Creates the VST 3 object directly and initialises it with a host context in the constructor, so
 * callers never see it uninitialised. State() collects what the controller writes into a fresh
 * memory stream.
 */
#include "support/bound_expander.h"

#include "host/platform/module_resources.h"
#include "expander/varo_expander.h"
#include "tools/hostlib/host_application.h"
#include "tools/hostlib/memory_stream.h"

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

// A converted value above the maximum comes back as the maximum; the lower end is not limited.
double StoredPlain(const Parameter& parameter, double normalized)
{
  const double plain = parameter.PlainOf(normalized);
  return plain < parameter.Maximum() ? plain : parameter.Maximum();
}
} // namespace Varo::Testing
