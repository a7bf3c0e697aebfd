#pragma once

#include "plugin/abi/iplugin_factory.h"
#include "plugin/binding/module_facts.h"
#include "plugin/binding/plugin_factory.h"

namespace Varo
{
// The module's one factory, with the records of `facts` and their one class,
// made by `create`. Made the first time (null when that fails) and forgotten
// when it goes: a new one with one reference, or the existing one with one
// more.
Vst::IPluginFactory* SharedModuleFactory(const ModuleFacts& facts, PluginFactory::CreateFunction create);
} // namespace Varo
