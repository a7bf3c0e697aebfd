#pragma once

#include "contract/contract_modules.h"
#include "support/loaded_plugin_test.h"

#include "hostlib/component_handler.h"
#include "hostlib/memory_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Varo::Testing
{
// Every module, for INSTANTIATE_TEST_SUITE_P.
std::vector<const ContractModule*> EveryModule();

// The module of the case, loaded.
std::shared_ptr<const Module> ModuleOf(const ContractModule& contract);

// A fresh instance of one module's plug-in, initialised as hosts do, with a
// component handler that records what it asks of the host.
class ModuleContract : public LoadedPluginTest, public testing::WithParamInterface<const ContractModule*>
{
protected:
  ModuleContract();

  static const ContractModule& contract() { return *GetParam(); }
  static const ModuleDescription& module() { return *GetParam()->module; }

  // The state hosts save, from the half that carries it.
  std::vector<std::uint8_t> State();
  // Restores through the half that carries the state.
  Vst::tresult SetState(std::vector<std::uint8_t> bytes, StreamFaults faults = {});
  // Restores through the component, and through the controller's
  // setComponentState.
  Vst::tresult SetComponentState(std::vector<std::uint8_t> bytes, StreamFaults faults = {});
  Vst::tresult SetControllerComponentState(std::vector<std::uint8_t> bytes, StreamFaults faults = {});

  Ptr<ComponentHandler> handler = MakeObject<ComponentHandler>();
};
} // namespace Varo::Testing
