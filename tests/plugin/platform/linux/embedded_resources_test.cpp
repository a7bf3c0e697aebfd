/*
 * Looks up resources built into the test program by number and type together, and compares what is
 * found with the file on disk.
 */
#include "plugin/platform/linux/embedded_resource_lookup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace Varo
{
extern const std::span<const EmbeddedResource> test_resources;

namespace
{
std::vector<std::uint8_t> ReadFile(const char* name)
{
  std::ifstream file(std::string(VARO_TEST_DATA) + "/" + name, std::ios::binary);
  // Stream buffer iterators keep whitespace bytes; a file that can't be opened gives an empty
  // vector.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedResources, HoldTheFilesByteForByte)
{
  const EmbeddedResourceLookup lookup(test_resources);
  const auto bytes = lookup.Find(5, "BIN");
  ASSERT_TRUE(bytes);
  const std::vector<std::uint8_t> expected = ReadFile("all_bytes.bin");
  // Catches a missing file before the comparison.
  ASSERT_EQ(expected.size(), 256u);
  EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), expected.begin(), expected.end()));
}

TEST(EmbeddedResources, AnEmptyFileIsFoundWithNoBytes)
{
  const EmbeddedResourceLookup lookup(test_resources);
  const auto bytes = lookup.Find(6, "PNG");
  // Found but empty differs from not found.
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->empty());
}

TEST(EmbeddedResources, AreFoundByIdAndTypeTogether)
{
  const EmbeddedResourceLookup lookup(test_resources);
  // 5 and 6 exist, but under the other type.
  EXPECT_FALSE(lookup.Find(5, "PNG"));
  EXPECT_FALSE(lookup.Find(6, "BIN"));
  EXPECT_FALSE(lookup.Find(7, "BIN"));
  EXPECT_FALSE(EmbeddedResourceLookup({}).Find(5, "BIN"));
}
} // namespace
} // namespace Varo
