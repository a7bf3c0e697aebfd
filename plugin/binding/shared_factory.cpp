/*
 * Keeps one factory for the module behind a plain pointer that holds no reference of its own. Only
 * the callers' references keep the factory alive; its destroy callback clears the pointer, so the
 * next request builds another.
 */
#include "plugin/binding/shared_factory.h"

#include <exception>

namespace Varo
{
namespace
{
PluginFactory* module_factory = nullptr;

void ForgetFactory(PluginFactory* factory)
{
  if (module_factory == factory)
  {
    module_factory = nullptr;
  }
}

// A factory with one reference, or null.
PluginFactory* MakeFactory(const ModuleFacts& facts, PluginFactory::CreateFunction create)
{
  PluginFactory* factory = nullptr;
  try
  {
    factory = new PluginFactory(FactoryRecord(facts));
    factory->RegisterClass(ClassRecord(facts), create, nullptr);
    return factory;
  }
  catch (const std::exception&)
  {
    // Registering may throw once the factory exists, so its single reference is given up before
    // answering null.
    if (factory != nullptr)
    {
      factory->release();
    }
    return nullptr;
  }
}
} // namespace

Vst::IPluginFactory* SharedModuleFactory(const ModuleFacts& facts, PluginFactory::CreateFunction create)
{
  if (module_factory != nullptr)
  {
    module_factory->addRef();
    return module_factory;
  }
  module_factory = MakeFactory(facts, create);
  if (module_factory != nullptr)
  {
    module_factory->on_destroy = ForgetFactory;
  }
  return module_factory;
}
} // namespace Varo
