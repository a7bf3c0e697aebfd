/*
 * Checks that the artwork built into the plug-in's module can be found, decodes to the expected
 * sizes and is enough to build the expander's editor, and that lookups under two other keys find
 * nothing.
 */
#include "ui/recording_editor_host.h"

#include "plugin/platform/module_resources.h"
#include "products/expander/editor/editor_layout.h"
#include "ui/core/image_cache.h"

#include <gtest/gtest.h>

namespace Varo
{
namespace
{
TEST(ModuleResources, HoldTheEditorArtwork)
{
  if (!VARO_MODULE_IMAGES_PRESENT)
  {
    GTEST_SKIP() << "resources/img has no artwork yet";
  }
  ImageCache cache;
  const Bitmap* background =
    cache.Load(EditorLayout::background_resource, EditorLayout::background_file, ModuleResources());
  const Bitmap* knob = cache.Load(EditorLayout::knob_resource, EditorLayout::knob_file, ModuleResources());
  ASSERT_NE(background, nullptr);
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(background->Width(), 369);
  EXPECT_EQ(background->Height(), 100);
  EXPECT_EQ(knob->Width(), 43);
  // 1849 is 43 times 43, so the strip has room for 43 square frames one above another.
  EXPECT_EQ(knob->Height(), 1849);

  Testing::RecordingEditorHost host;
  EXPECT_NE(BuildExpanderEditor(host, cache, ModuleResources()), nullptr);
}

TEST(ModuleResources, HoldNothingElse)
{
  EXPECT_FALSE(ModuleResources().Find(100, "PNG"));
  EXPECT_FALSE(ModuleResources().Find(101, "ICON"));
}
} // namespace
} // namespace Varo
