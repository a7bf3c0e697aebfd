/*
 * Supplies the shared suites with their modules and routes states to the half of the plug-in that
 * carries them. EveryModule turns the table into test parameters, and the fixture's constructor
 * loads the chosen module and connects the recording handler. State and SetState follow the
 * module's state side, while the other two setters each keep to one way in.
 */
#include "contract/module_contract.h"

namespace Varo::Testing
{
std::vector<const ContractModule*> EveryModule()
{
  std::vector<const ContractModule*> modules;
  for (const ContractModule& contract : ContractModules())
  {
    // The pointers refer to the table's own elements, so the table must stay in place for as long
    // as the tests run.
    modules.push_back(&contract);
  }
  return modules;
}

std::shared_ptr<const Module> ModuleOf(const ContractModule& contract)
{
  return LoadedModule(contract.module->module_path);
}

ModuleContract::ModuleContract() : LoadedPluginTest(ModuleOf(*GetParam()))
{
  controller().setComponentHandler(handler.get());
}

std::vector<std::uint8_t> ModuleContract::State()
{
  if (module().state_side == StateSide::controller)
  {
    return SavedBytes(controller());
  }
  return SavedBytes(component());
}

Vst::tresult ModuleContract::SetState(std::vector<std::uint8_t> bytes, StreamFaults faults)
{
  if (module().state_side == StateSide::controller)
  {
    Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes), faults);
    return controller().setState(stream.get());
  }
  return SetComponentState(std::move(bytes), faults);
}

Vst::tresult ModuleContract::SetComponentState(std::vector<std::uint8_t> bytes, StreamFaults faults)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes), faults);
  return component().setState(stream.get());
}

Vst::tresult ModuleContract::SetControllerComponentState(std::vector<std::uint8_t> bytes, StreamFaults faults)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>(std::move(bytes), faults);
  return controller().setComponentState(stream.get());
}
} // namespace Varo::Testing
