#pragma once

#include "host/plugin_factory.h"
#include "host/vst3/plugin_factory.h"

namespace Varo
{
// The module's one factory, made by `make` the first time (it returns a
// factory with one reference, or null) and forgotten when it goes: a new one
// with one reference, or the existing one with one more.
Vst::IPluginFactory* SharedModuleFactory(PluginFactory* (*make)());
} // namespace Varo
