#pragma once

#include "host/vst3/interfaces.h"
#include "tools/hostlib/module.h"
#include "tools/hostlib/plugin_instance.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace Varo::Testing
{
// A fresh instance of a built module's plug-in, initialised as hosts do.
class LoadedPluginTest : public testing::Test
{
protected:
  explicit LoadedPluginTest(std::shared_ptr<const Module> module) : instance(std::move(module))
  {
    instance.Initialize();
  }

  Vst::IComponent& component() { return *instance.component(); }
  Vst::IAudioProcessor& processor() { return *instance.processor(); }
  Vst::IEditController& controller() { return *instance.controller(); }

  PluginInstance instance;
};
} // namespace Varo::Testing
