/*
 * Checks the life of a plug-in instance: it is created from a loaded module, initialized with the
 * host context, and terminated and released when destroyed. A shared pointer keeps the module
 * loaded for as long as the instance needs it.
 */
#include "hostlib/plugin_instance.h"

#include "hostlib/fake_module_events.h"
#include "hostlib/host_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

using PluginInstanceTest = Varo::Testing::FakeModuleTest;

TEST_F(PluginInstanceTest, CreatesTheFirstAudioEffectClass)
{
  Varo::PluginInstance instance(module);
  ASSERT_NE(instance.component(), nullptr);
  ASSERT_NE(instance.processor(), nullptr);
  EXPECT_EQ(instance.processor()->canProcessSampleSize(Vst::kSample64), Vst::kResultOk);
  // The fake effect has no controller at all.
  EXPECT_EQ(instance.controller(), nullptr);
  EXPECT_FALSE(instance.has_separate_controller());
}

TEST_F(PluginInstanceTest, InitialisesWithTheHostContextAndTerminatesWhenItGoes)
{
  {
    Varo::PluginInstance instance(module);
    instance.Initialize();
    EXPECT_FALSE(instance.has_separate_controller());
  }
  // There is no "exit" yet, since the fixture still holds the module.
  EXPECT_EQ(events.events(),
            (Strings{"entry", "factory", "create", "initialize Varo Host", "terminate", "component released"}));
}

TEST_F(PluginInstanceTest, KeepsTheModuleLoadedWhileItLives)
{
  auto instance = std::make_unique<Varo::PluginInstance>(module);
  // Drops the test's own reference, so the instance alone keeps the module's code loaded for the
  // next call.
  module.reset();
  EXPECT_EQ(instance->processor()->getTailSamples(), 0u);
  instance.reset();
  EXPECT_EQ(events.events().back(), "exit");
}

TEST_F(PluginInstanceTest, RefusesClassesTheFactoryCannotCreate)
{
  EXPECT_THROW(Varo::PluginInstance(module, Vst::MakeUid(1, 2, 3, 4)), Varo::HostError);
  // The factory lists this class, but it is not the audio effect, which comes second.
  EXPECT_THROW(Varo::PluginInstance(module, Vst::CopyUid(module->Classes()[0].cid)), Varo::HostError);
}
} // namespace
