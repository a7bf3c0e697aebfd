#pragma once

#include "hostlib/memory_stream.h"
#include "hostlib/module.h"
#include "hostlib/plugin_instance.h"
#include "plugin/abi/abi_text.h"
#include "plugin/abi/interfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Varo::Testing
{
// A built module, loaded once for the whole program as a host loads it.
inline std::shared_ptr<const Module> LoadedModule(const std::string& path)
{
  static std::map<std::string, std::shared_ptr<const Module>> modules;
  std::shared_ptr<const Module>& module = modules[path];
  if (!module)
  {
    module = std::make_shared<Module>(path);
  }
  return module;
}

// The bytes that one half of the object (its component, or its controller)
// writes with getState.
template <typename Half>
std::vector<std::uint8_t> SavedBytes(Half& half)
{
  Ptr<MemoryStream> stream = MakeObject<MemoryStream>();
  EXPECT_EQ(half.getState(stream.get()), Vst::kResultOk);
  return stream->bytes();
}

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

  // The display text of a value, or "(refused)".
  std::string ParameterText(Vst::ParamID id, double normalized)
  {
    Vst::String128 text{};
    if (controller().getParamStringByValue(id, normalized, text) != Vst::kResultOk)
    {
      return "(refused)";
    }
    return NarrowText(text);
  }

  PluginInstance instance;
};
} // namespace Varo::Testing
