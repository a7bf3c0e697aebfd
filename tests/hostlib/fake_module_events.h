#pragma once

#include "hostlib/module.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Varo::Testing
{
// What the fake module reported: its entry and exit, its factory, the calls
// on its objects. Starts listening as soon as the module is loaded.
class FakeModuleEvents
{
public:
  // Clears what an earlier module reported.
  FakeModuleEvents();
  void Listen(const Module& module);
  const std::vector<std::string>& events() const;
};

// The fake module, loaded, with its events listened to from the start.
class FakeModuleTest : public testing::Test
{
protected:
  FakeModuleTest() { events.Listen(*module); }

  FakeModuleEvents events;
  std::shared_ptr<Module> module = std::make_shared<Module>(VARO_FAKE_MODULE_BUNDLE);
};
} // namespace Varo::Testing
