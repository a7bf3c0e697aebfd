#pragma once

#include "host/plugin_factory.h"
#include "host/vst3/plugin_factory.h"
#include "host/vst3/uid.h"

#include <string_view>

namespace Varo
{
// The company's factory record, the same for every product's module.
Vst::PFactoryInfo VendorRecord();

// The record of an audio effect class of the company: many instances, simple
// mode supported.
Vst::PClassInfo2 EffectClassRecord(const Vst::Uid& class_id, std::string_view name, std::string_view subcategories,
                                   std::string_view version, std::string_view sdk_version);

// The module's one factory, made by `make` the first time (it returns a
// factory with one reference, or null) and forgotten when it goes: a new one
// with one reference, or the existing one with one more.
Vst::IPluginFactory* SharedModuleFactory(PluginFactory* (*make)());
} // namespace Varo
