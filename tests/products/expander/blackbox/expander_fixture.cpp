/*
 * Supplies the expander's tests with the built module, and moves the controller's state in and out
 * as raw bytes, through memory streams that can be given faults to simulate.
 */
#include "products/expander/blackbox/expander_fixture.h"

#include "support/module_descriptions.h"

namespace Varo::Testing
{
std::shared_ptr<const Module> ExpanderModule()
{
  return LoadedModule(DescriptionOf("VaroExpander").module_path);
}

ExpanderTest::ExpanderTest() : LoadedPluginTest(ExpanderModule()) {}

std::vector<std::uint8_t> ExpanderTest::State()
{
  return SavedBytes(controller());
}

Vst::tresult ExpanderTest::SetState(std::vector<std::uint8_t> bytes, StreamFaults faults)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes), faults);
  return controller().setState(stream.get());
}
} // namespace Varo::Testing
