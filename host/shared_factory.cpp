/*
 * Hands out one shared factory through a pointer that holds no reference of its own; the factory's
 * destroy callback clears that pointer, so a later call makes a fresh one.
 */
#include "host/shared_factory.h"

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
} // namespace

Vst::IPluginFactory* SharedModuleFactory(PluginFactory* (*make)())
{
  if (module_factory != nullptr)
  {
    module_factory->addRef();
    return module_factory;
  }
  module_factory = make();
  if (module_factory != nullptr)
  {
    module_factory->on_destroy = ForgetFactory;
  }
  return module_factory;
}
} // namespace Varo
