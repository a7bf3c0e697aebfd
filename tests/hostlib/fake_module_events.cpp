/*
 * Collects the event names the fake module reports. Each name is copied into a string, so the list
 * stays readable after the module is unloaded.
 */
#include "hostlib/fake_module_events.h"

#include "hostlib/host_error.h"

namespace Varo::Testing
{
namespace
{
// Shared by all FakeModuleEvents objects, since the callback is a plain function pointer.
std::vector<std::string> reported;

void Observe(const char* event)
{
  reported.emplace_back(event);
}
} // namespace

FakeModuleEvents::FakeModuleEvents()
{
  reported.clear();
}

void FakeModuleEvents::Listen(const Module& module)
{
  const auto observe = reinterpret_cast<void (*)(void (*)(const char*))>(module.FindFunction("FakeModuleObserve"));
  if (observe == nullptr)
  {
    throw HostError("Not the fake module: " + module.binary_path().string());
  }
  observe(&Observe);
}

const std::vector<std::string>& FakeModuleEvents::events() const
{
  return reported;
}
} // namespace Varo::Testing
