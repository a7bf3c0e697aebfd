/*
 * Checks the image cache against a fake resource module: a decoded image is kept under its id and
 * handed out again as the same pointer, and a load that cannot succeed gives null. Each test
 * starts with an empty cache and one encoded picture under id 7, and the module's lookup count
 * shows whether a call was answered from the cache.
 */
#include "ui/case_name.h"
#include "ui/fake_resources.h"
#include "ui/test_images.h"
#include "ui/test_png_writer.h"

#include "ui/core/image_cache.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Varo::Testing
{
namespace
{
using Varo::Testing::PrintTo;

class ImageCacheTest : public ::testing::Test
{
protected:
  // The body runs after the members below are built, so the picture exists before it is encoded.
  ImageCacheTest() { resources.Add(7, "PNG", EncodePng(picture, true)); }

  Bitmap picture = MakeKnobStrip(6, 3);
  FakeResources resources;
  ImageCache cache;
};

TEST_F(ImageCacheTest, DecodesAnImageOnceAndHandsOutTheSameCopy)
{
  const Bitmap* first = cache.Load(7, "knob.png", resources);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width(), 6);
  EXPECT_EQ(first->Height(), 18);
  EXPECT_EQ(first->At(3, 3), picture.At(3, 3));
  EXPECT_EQ(cache.Load(7, "knob.png", resources), first);
  EXPECT_EQ(resources.lookups, 1);
  EXPECT_EQ(cache.Size(), 1u);
}

// A cached id is answered before the name is looked at: even a name without an extension returns
// the image.
TEST_F(ImageCacheTest, IsKeyedByIdAlone)
{
  const Bitmap* first = cache.Load(7, "knob.png", resources);
  EXPECT_EQ(cache.Load(7, "other.PNG", resources), first);
  EXPECT_EQ(cache.Load(7, "no extension", resources), first);
}

TEST_F(ImageCacheTest, InstancesLoadingAtOnceShareOneDecode)
{
  // Sized before the threads start, so each thread writes its own element and nothing is
  // reallocated under them.
  std::vector<const Bitmap*> loaded(8);
  std::vector<std::thread> instances;
  for (std::size_t instance = 0; instance < loaded.size(); ++instance)
  {
    instances.emplace_back([&, instance] { loaded[instance] = cache.Load(7, "knob.png", resources); });
  }
  for (std::thread& instance : instances)
  {
    // The results and the lookup count may be read only once every thread has finished.
    instance.join();
  }
  EXPECT_EQ(resources.lookups, 1);
  for (const Bitmap* image : loaded)
  {
    EXPECT_EQ(image, loaded[0]);
  }
  // Equal pointers alone would also pass if every load had given null.
  EXPECT_NE(loaded[0], nullptr);
}

struct NameCase
{
  const char* name;
  bool loads;
};

class FileName : public ImageCacheTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(FileName, MustEndInPngInAnyCase)
{
  EXPECT_EQ(cache.Load(7, GetParam().name, resources) != nullptr, GetParam().loads);
  // The name is checked before the module is searched.
  EXPECT_EQ(resources.lookups, GetParam().loads ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Names, FileName,
                         ::testing::Values(NameCase{"resources/img/Background.png", true}, NameCase{"a.PNG", true},
                                           NameCase{"a.Png", true}, NameCase{".png", true},
                                           NameCase{"dir.png/file.png", true}, NameCase{"a.png.bak", false},
                                           NameCase{"a.jpg", false}, NameCase{"a.pn", false}, NameCase{"a.pngx", false},
                                           NameCase{"png", false}, NameCase{"", false}));

TEST_F(ImageCacheTest, AResourceMustBeLongerThanSevenBytes)
{
  const std::vector<std::uint8_t> png = EncodePng(picture, true);
  resources.Add(8, "PNG", {png.begin(), png.begin() + 7});
  // Eight bytes are just the PNG signature, so this resource holds no image and gives null too.
  resources.Add(9, "PNG", {png.begin(), png.begin() + 8});
  EXPECT_EQ(cache.Load(8, "a.png", resources), nullptr);
  EXPECT_EQ(cache.Load(9, "a.png", resources), nullptr);
}

TEST_F(ImageCacheTest, OnlyResourcesOfTypePngAreUsed)
{
  // The bytes are a valid PNG, so only the resource type can make this load fail; id 11 is never
  // added.
  resources.Add(10, "BMP", EncodePng(picture, true));
  EXPECT_EQ(cache.Load(10, "a.png", resources), nullptr);
  EXPECT_EQ(cache.Load(11, "a.png", resources), nullptr);
}

TEST_F(ImageCacheTest, AFailedLoadIsTriedAgainLater)
{
  // The failure must not be remembered under the id, or the load after the resource appears would
  // still give null.
  EXPECT_EQ(cache.Load(12, "late.png", resources), nullptr);
  resources.Add(12, "PNG", EncodePng(picture, false));
  const Bitmap* image = cache.Load(12, "late.png", resources);
  ASSERT_NE(image, nullptr);
  // The picture was encoded without alpha, so only the colours are compared and the decoded alpha
  // must be 255.
  EXPECT_EQ(image->At(0, 0) | 0xFF000000, picture.At(0, 0) | 0xFF000000);
  EXPECT_EQ(AlphaOf(image->At(0, 0)), 255u);
}

TEST(SharedImageCache, IsOneCacheForTheProcess)
{
  EXPECT_EQ(&ImageCache::Shared(), &ImageCache::Shared());
}
} // namespace
} // namespace Varo::Testing
