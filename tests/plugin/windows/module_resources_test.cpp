// The resource lookup of the Windows module, on a program that carries the
// same resource section as the module.
#include "plugin/windows/expected_editor_images.h"

#include "plugin/binding/module_handle.h"
#include "plugin/platform/module_resources.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

namespace Varo
{
namespace
{
class ModuleResourcesTest : public testing::Test
{
protected:
  void SetUp() override { SetModuleHandle(GetModuleHandleW(nullptr)); }
  void TearDown() override { SetModuleHandle(nullptr); }
};

TEST_F(ModuleResourcesTest, EachImageIsFoundAsItsCommittedBytes)
{
  for (const Testing::EditorImage& image : Testing::editor_images)
  {
    const auto bytes = ModuleResources().Find(image.id, "PNG");
    ASSERT_TRUE(bytes.has_value()) << image.file;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), Testing::CommittedBytes(image)) << image.file;
  }
}

TEST_F(ModuleResourcesTest, UnknownIdOrTypeGivesNothing)
{
  const struct
  {
    int id;
    const char* type;
  } absent[] = {{103, "PNG"}, {100, "PNG"}, {101, "BMP"}, {102, "PNGX"}};
  for (const auto& resource : absent)
  {
    EXPECT_FALSE(ModuleResources().Find(resource.id, resource.type).has_value()) << resource.id << " " << resource.type;
  }
}

// Before the module's handle is known, a lookup must not fall back on the
// resources of the program that loaded it.
TEST_F(ModuleResourcesTest, NothingIsFoundWithoutTheModuleHandle)
{
  SetModuleHandle(nullptr);
  EXPECT_FALSE(ModuleResources().Find(101, "PNG").has_value());
}
} // namespace
} // namespace Varo
