#include "plugin/binding/plugin_factory.h"

#include <gtest/gtest.h>

namespace Varo
{
namespace
{
TEST(ModuleFactory, IsSharedWhileReferencedAndBuiltAgainAfterTheLastRelease)
{
  Vst::IPluginFactory* first = GetModuleFactory();
  Vst::IPluginFactory* second = GetModuleFactory();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->release(), 1u);
  EXPECT_EQ(second->release(), 0u);

  // A new factory with its own single reference and the class registered again.
  Vst::IPluginFactory* again = GetModuleFactory();
  EXPECT_EQ(again->addRef(), 2u);
  EXPECT_EQ(again->release(), 1u);
  EXPECT_EQ(again->countClasses(), 1);
  EXPECT_EQ(again->release(), 0u);
}
} // namespace
} // namespace Varo
